// The floor of bench_startup: an empty window of the program's size in an application of its own.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(748, 637);
    window.show();
    return app.exec();
}
