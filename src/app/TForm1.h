#pragma once

#include "app/Commands.h"

#include <QWidget>

class AdapterPresence;
class ArtPicture;
class BlockEditor;
class EditorChanges;
class ParamPage;
class ParamPage855;
class EditorRules;
class LinkArea;
class LogView;
class ParameterEditor;
class QLabel;
class QPushButton;
class QTabWidget;
class QUrl;
class SideBar;
class WindowMover;
struct Session;

inline const QString kApplicationTitle = QStringLiteral("Program Software");
inline const QString kFirstLogLine = QStringLiteral("V0.5");

// Form1: the borderless main window. It shows the session (log, indicator, identity labels,
// active page, Default and UPF) and the editor, and forwards the side bar to the commands.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    TForm1(Session& session, ParameterEditor& editor, EditorRules& rules, BlockEditor& blockEditor,
           EditorChanges& changes, AdapterPresence& presence, Commands commands, QWidget* parent = nullptr);

    // The controls, by their names in the form.
    QTabWidget* cxpgcntrl2;
    QWidget* cxtbsht5;
    ArtPicture* img1;
    LogView* cxm1;
    QWidget* rzpnl1;
    QTabWidget* cxpgcntrl1;
    ParamPage* cxtbsht1;
    ParamPage855* cxtbsht4;
    SideBar* vgscn1;
    ArtPicture* img2;
    LinkArea* img7;
    LinkArea* Image1;
    QLabel* imgConn;
    QLabel* imgNoConn;
    QLabel* lblConnState;  // the indicator's words, and the newest log line while it is an error
    QPushButton* btnRevert;  // shows the values read from the servo again; only while some differ
    QLabel* lblEditorHint;  // why the editor is greyed before it holds a servo's values

    const WindowMover& mover() const { return *mover_; }
    // Says in the indicator's words that the adapter is the simulated one.
    void setSimulated(bool simulated);

public slots:
    void imgReadClick();
    void img5Click();
    void imgOpenClick();
    void imgSaveClick();
    void imgUPFClick();
    void vgcrnrbtnCornerButton9Click();
    void imgExitClick();
    void img7Click();
    void Image1Click();
    void img8Click();
    void revertClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildFrame();
    void buildWorkingArea();
    void buildFooter();
    void connectControls();
    void addShortcuts();
    void addRevert();
    void orderTabs();
    void describeControls();
    void FormCreate();
    void FormDestroy();
    void showShown();
    void showStatus();
    void openLink(const QUrl& address);
    void showGate(QPushButton* button, bool enabled, const QString& tip);

    Session& s_;
    ParameterEditor& editor_;
    EditorRules& rules_;
    BlockEditor& blockEditor_;
    EditorChanges& changes_;
    AdapterPresence& presence_;
    Commands commands_;
    WindowMover* mover_;
    bool simulated_ = false;
    QString defaultTip_, upfTip_;  // the tooltips of Default and UPF while they are enabled
};
