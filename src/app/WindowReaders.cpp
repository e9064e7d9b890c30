#include "app/WindowReaders.h"

#include "app/AccessibleRoles.h"
#include "app/ArtPicture.h"
#include "app/LogView.h"
#include "app/ParamPage.h"
#include "app/SideBar.h"
#include "app/TForm1.h"
#include "app/artwork/Artwork.h"

#include <QLabel>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>

namespace {

// The header draws its title and its three steps: a reader gets them as text.
void showHeaderWords(ArtPicture* header)
{
    accessible::setRole(header, QAccessible::Heading);
    header->setAccessibleName(artwork::headerTitle());
    auto* steps = new QWidget(header);
    steps->setObjectName(QStringLiteral("headerSteps"));
    steps->setGeometry(artwork::headerStepsArea(header->size()));
    steps->setAttribute(Qt::WA_TransparentForMouseEvents);  // the header stays a drag handle
    accessible::setRole(steps, QAccessible::StaticText);
    QStringList numbered;
    for (const QString& step : artwork::headerSteps())
        numbered.append(QStringLiteral("%1. %2").arg(numbered.size() + 1).arg(step));
    steps->setAccessibleName(numbered.join(QStringLiteral("; ")));
}

}  // namespace

void PrepareForReaders(TForm1& f)
{
    accessible::setRole(&f, QAccessible::Window);  // a plain widget would be a filler, not a frame
    showHeaderWords(f.img1);

    // Named by its text, which changes with the adapter and with each new error line.
    accessible::setRole(f.lblConnState, QAccessible::StatusBar);
    f.imgConn->setAccessibleName(QStringLiteral("Connection lamp: adapter connected"));
    f.imgNoConn->setAccessibleName(QStringLiteral("Connection lamp: no adapter"));

    const std::pair<QWidget*, const char*> containers[] = {
        {f.cxpgcntrl2, "Main window"},
        {f.cxpgcntrl2->findChild<QStackedWidget*>(), "Main window pages"},
        {f.cxtbsht5, "Main page"},
        {f.img2, "Footer"},
        {f.rzpnl1, "Working area"},
        {f.cxpgcntrl1, "Editor"},
        {f.cxpgcntrl1->findChild<QStackedWidget*>(), "Editor pages"},
        {f.cxtbsht1->img4, "Page background"},
        {f.cxtbsht4->img9, "Page background"},
        {f.vgscn1, "Commands"},
        {f.cxm1->verticalScrollBar()->parentWidget(), "Log scroll bar"},
        {f.cxm1->verticalScrollBar(), "Scroll the log"},
        {f.cxm1->horizontalScrollBar()->parentWidget(), "Log scroll bar"},
        {f.cxm1->horizontalScrollBar(), "Scroll the log sideways"},
    };
    for (const auto& [widget, name] : containers) widget->setAccessibleName(QLatin1String(name));

    // Its focus is the log's, and the hidden tab bars' tabs would say the current one has it.
    accessible::setRole(f.cxm1->viewport(), QAccessible::Client);
    f.cxm1->viewport()->setAccessibleName(QStringLiteral("Log lines"));
    accessible::setRole(f.cxpgcntrl1->tabBar(), QAccessible::PageTabList);
    accessible::setRole(f.cxpgcntrl2->tabBar(), QAccessible::PageTabList);
}
