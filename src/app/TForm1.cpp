/*
 * Builds the borderless main window by hand at fixed coordinates: one hidden-tab page holding the
 * header art, the message log, the editor pages, the side bar and a footer with links and the
 * adapter indicator. The constructor runs the build steps in order, because later steps connect,
 * order and describe widgets that earlier steps create, and FormCreate then sets the start state.
 * The window keeps no servo state of its own: showShown and showStatus redraw it from the
 * session's ShownServo and message log. Each button hands off to a hook in commands_, which may be
 * empty, and closing asks the mayClose hook first.
 */
#include "app/TForm1.h"

#include "app/AccessibleRoles.h"
#include "app/WindowReaders.h"
#include "app/ArtPicture.h"
#include "app/IdentityLabels.h"
#include "app/LevelSpinBox.h"
#include "app/LinkArea.h"
#include "app/Links.h"
#include "app/LogView.h"
#include "app/ParamPage.h"
#include "app/SideBar.h"
#include "app/Theme.h"
#include "ui/WindowMover.h"
#include "app/artwork/Artwork.h"
#include "link/AdapterPresence.h"
#include "link/MessageLog.h"
#include "link/ProductionGate.h"
#include "link/Session.h"
#include "params/editor/BlockEditor.h"
#include "params/editor/EditorChanges.h"
#include "params/editor/EditorRules.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>

namespace {

constexpr QSize kDesignClientSize{748, 696};
constexpr QPoint kStartPosition{200, 200};
// FormCreate resizes to this height after the design size, and the constructor then fixes the
// size, so the window stays 748x637.
constexpr int kStartHeight = 637;
constexpr int kIndicatorTop = 610;
// The status label starts 32 px right of this, at x = 48.
constexpr int kIndicatorLeft = 16;

// The label takes exactly the pixmap's size, placed at `at`.
QLabel* picture(const char* name, const QPixmap& pixmap, QWidget* parent, const QPoint& at)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setPixmap(pixmap);
    label->setGeometry(QRect(at, pixmap.size()));
    return label;
}

}  // namespace

TForm1::TForm1(Session& session, ParameterEditor& editor, EditorRules& rules, BlockEditor& blockEditor,
               EditorChanges& changes, AdapterPresence& presence, Commands commands, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      s_(session),
      editor_(editor),
      rules_(rules),
      blockEditor_(blockEditor),
      changes_(changes),
      presence_(presence),
      commands_(std::move(commands)),
      mover_(new WindowMover(*this))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kApplicationTitle);
    setWindowIcon(artwork::applicationIcon());
    setStyleSheet(theme::windowStyleSheet());
    resize(kDesignClientSize);

    buildFrame();
    buildWorkingArea();
    // The build steps depend on one another in this order. The frame creates cxtbsht5, which the
    // later widgets are parented to. orderTabs uses btnRevert from addRevert. describeControls
    // reads tooltips after addShortcuts has appended the key names.
    buildFooter();
    addRevert();
    connectControls();
    addShortcuts();
    orderTabs();
    describeControls();
    PrepareForReaders(*this);
    FormCreate();
    // This runs after FormCreate's resize, so the fixed size is 748x637, not the design size.
    setFixedSize(size());  // a borderless window of fixed size
    vgscn1->vgcrnrbtnCornerButton1->setFocus();  // Read: where every session starts
}

void TForm1::buildFrame()
{
    cxpgcntrl2 = new QTabWidget(this);
    cxpgcntrl2->setObjectName(QStringLiteral("cxpgcntrl2"));
    cxpgcntrl2->setDocumentMode(true);
    cxpgcntrl2->setGeometry(0, 0, 760, 637);
    cxtbsht5 = new QWidget;
    cxtbsht5->setObjectName(QStringLiteral("cxtbsht5"));
    cxpgcntrl2->addTab(cxtbsht5, QString());

    img1 = new ArtPicture(artwork::paintHeader, cxtbsht5);
    img1->setObjectName(QStringLiteral("img1"));
    img1->setGeometry(0, 0, 748, 251);
    img2 = new ArtPicture(artwork::paintFooter, cxtbsht5);
    img2->setObjectName(QStringLiteral("img2"));
    // The footer art fills the bottom 40 px of the 637-px page, from y = 597.
    img2->setGeometry(0, 637 - 40, 760, 40);

    cxm1 = new LogView(s_.cxm1, cxtbsht5);
    cxm1->setObjectName(QStringLiteral("cxm1"));
    cxm1->setGeometry(20, 88, 697, 129);
}

void TForm1::buildWorkingArea()
{
    rzpnl1 = new QWidget(cxtbsht5);
    rzpnl1->setObjectName(QStringLiteral("rzpnl1"));
    rzpnl1->setGeometry(0, 249, 753, 352);

    cxpgcntrl1 = new QTabWidget(rzpnl1);
    cxpgcntrl1->setObjectName(QStringLiteral("cxpgcntrl1"));
    cxpgcntrl1->setDocumentMode(true);
    cxpgcntrl1->setGeometry(-8, 0, 761, 353);
    // The pages are created without a parent; addTab reparents them, and the tab widget then owns
    // them.
    cxtbsht1 = new ParamPage(editor_, nullptr);
    cxtbsht4 = new ParamPage855(editor_, nullptr);
    cxpgcntrl1->addTab(cxtbsht1, QString());
    cxpgcntrl1->addTab(cxtbsht4, QString());

    // The hint text is set from the state now and updated on every showShown.
    lblEditorHint = new QLabel(EditorHint(s_.state), rzpnl1);
    lblEditorHint->setObjectName(QStringLiteral("lblEditorHint"));
    lblEditorHint->setGeometry(176, 11, 256, 22);
    lblEditorHint->setAlignment(Qt::AlignCenter);
    lblEditorHint->setFont(theme::textFont());
    lblEditorHint->setStyleSheet(theme::hintStyleSheet());

    vgscn1 = new SideBar(rzpnl1);
    vgscn1->setGeometry(620, 24, 105, 313);
}

void TForm1::buildFooter()
{
    Image1 = new LinkArea(LinkArea::Look::HelpMark, QStringLiteral("How to use the tool"), QRect(15, 27, 22, 22),
                          cxtbsht5);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(544, 584, 57, 49);
    img7 = new LinkArea(LinkArea::Look::Pill, QStringLiteral("Project page"), QRect(10, 27, 136, 22), cxtbsht5);
    img7->setObjectName(QStringLiteral("img7"));
    img7->setGeometry(592, 584, 169, 49);

    imgConn = picture("imgConn", artwork::connectedPicture(), cxtbsht5, {kIndicatorLeft, kIndicatorTop});
    imgNoConn = picture("imgNoConn", artwork::notConnectedPicture(), cxtbsht5, {40, kIndicatorTop});
    lblConnState = new QLabel(cxtbsht5);
    lblConnState->setObjectName(QStringLiteral("lblConnState"));
    lblConnState->setGeometry(kIndicatorLeft + 32, kIndicatorTop + 2, 400, 21);
    lblConnState->setFont(theme::textFont());
    // The status line can include the log's last line, so any change to the log redraws it.
    connect(&s_.cxm1, &MessageLog::appended, this, &TForm1::showStatus);
    connect(&s_.cxm1, &MessageLog::cleared, this, &TForm1::showStatus);
    connect(&s_.cxm1, &MessageLog::lastLineDeleted, this, &TForm1::showStatus);
    // The footer under them stays a drag handle.
    for (QWidget* overlay : std::initializer_list<QWidget*>{imgConn, imgNoConn, lblConnState})
        overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TForm1::connectControls()
{
    mover_->addHandle(img1);
    mover_->addHandle(img2);

    connect(vgscn1->vgcrnrbtnCornerButton1, &QPushButton::clicked, this, &TForm1::imgReadClick);
    connect(vgscn1->vgcrnrbtnCornerButton2, &QPushButton::clicked, this, &TForm1::img5Click);
    connect(vgscn1->vgcrnrbtnCornerButton3, &QPushButton::clicked, this, &TForm1::imgOpenClick);
    connect(vgscn1->vgcrnrbtnCornerButton4, &QPushButton::clicked, this, &TForm1::imgSaveClick);
    connect(vgscn1->vgcrnrbtnCornerButton5, &QPushButton::clicked, this, &TForm1::imgUPFClick);
    connect(vgscn1->vgcrnrbtnCornerButton9, &QPushButton::clicked, this, &TForm1::vgcrnrbtnCornerButton9Click);
    connect(vgscn1->vgcrnrbtnCornerButton6, &QPushButton::clicked, this, &TForm1::imgExitClick);
    connect(img7, &LinkArea::clicked, this, &TForm1::img7Click);
    connect(Image1, &LinkArea::clicked, this, &TForm1::Image1Click);
    // Both editor pages' links open the same address.
    connect(cxtbsht1->img8, &LinkArea::clicked, this, &TForm1::img8Click);
    connect(cxtbsht4->img10, &LinkArea::clicked, this, &TForm1::img8Click);

    // The original tooltips are kept so that showGate can restore them after a closed gate has
    // replaced them with its reason. addShortcuts does not touch these two buttons.
    defaultTip_ = vgscn1->vgcrnrbtnCornerButton9->toolTip();
    upfTip_ = vgscn1->vgcrnrbtnCornerButton5->toolTip();
    connect(&s_.shown, &ShownServo::changed, this, &TForm1::showShown);
    // This call draws the starting state before any change is reported.
    showShown();
}

void TForm1::addRevert()
{
    // Under the log, right of the header's steps: the fixed layout's one free spot.
    btnRevert = new QPushButton(QStringLiteral("↺ Revert to servo"), cxtbsht5);
    btnRevert->setObjectName(QStringLiteral("btnRevert"));
    btnRevert->setGeometry(577, 222, 140, 22);
    btnRevert->setCursor(Qt::PointingHandCursor);
    btnRevert->setToolTip(QStringLiteral("Show the values read from the servo again"));
    connect(btnRevert, &QPushButton::clicked, this, &TForm1::revertClick);

    // The same from the editor pages' context menu.
    auto* revert = new QAction(QStringLiteral("Revert to the values read from the servo"), this);
    connect(revert, &QAction::triggered, this, &TForm1::revertClick);
    // Both pages share one action, so the enabling in `show` reaches both menus.
    for (QWidget* page : {static_cast<QWidget*>(cxtbsht1), static_cast<QWidget*>(cxtbsht4)}) {
        page->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(page, &QWidget::customContextMenuRequested, this, [page, revert](const QPoint& at) {
            auto* menu = new QMenu(page);
            // A new menu is built for each request and deleted when it closes, so menus do not
            // pile up.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->setAccessibleName(QStringLiteral("Servo parameters menu"));
            menu->addAction(revert);
            menu->popup(page->mapToGlobal(at));
        });
        page->setAccessibleName(QStringLiteral("Servo parameters"));
        page->setAccessibleDescription(QStringLiteral("Its context menu reverts to the values read from the servo"));
    }
    // The button and the menu entry follow the same canRevert test; the call below sets their
    // starting state.
    auto show = [this, revert] {
        btnRevert->setVisible(changes_.canRevert());
        revert->setEnabled(changes_.canRevert());
    };
    connect(&changes_, &EditorChanges::changesChanged, this, show);
    show();
}

void TForm1::addShortcuts()
{
    // UPF and Default get no shortcut.
    const struct {
        QPushButton* button;
        QKeySequence keys;
    } shortcuts[] = {
        {vgscn1->vgcrnrbtnCornerButton1, QKeySequence(Qt::CTRL | Qt::Key_R)},
        {vgscn1->vgcrnrbtnCornerButton2, QKeySequence(Qt::CTRL | Qt::Key_W)},
        {vgscn1->vgcrnrbtnCornerButton3, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {vgscn1->vgcrnrbtnCornerButton4, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {vgscn1->vgcrnrbtnCornerButton6, QKeySequence(Qt::CTRL | Qt::Key_Q)},
    };
    for (const auto& s : shortcuts) {
        // A click of the button: a disabled button stays without effect.
        auto* shortcut = new QShortcut(s.keys, this);
        connect(shortcut, &QShortcut::activated, s.button, &QPushButton::click);
        // The native key text is appended, for example " (Ctrl+R)" after the Read tooltip.
        s.button->setToolTip(s.button->toolTip() + QStringLiteral(" (%1)").arg(s.keys.toString(QKeySequence::NativeText)));
    }
}

void TForm1::orderTabs()
{
    // Reading order: the log, down each page's left column (a value chip before its bar), its right
    // column from the guide link at the top, then the side bar and the footer's links.
    ParamPage& p = *cxtbsht1;
    ParamPage855& q = *cxtbsht4;
    const QList<QWidget*> order = {
        cxm1,          btnRevert,   p.lbl2,      p.rztrAngle, p.lbl6,      p.rztrNeutral, p.lbl4,      p.rztrDamping,
        p.rztrPWM,     p.rztrSensi, p.ckSoftStart, p.ckInv,   p.ckNB,      p.ckSSR,       p.cbbLostPPM, p.img8,
        p.ckOLpro,     p.edtL1Time, p.edtL1PWM,  p.edtL2Time, p.edtL2PWM,  p.edtL3Time,   p.edtL3PWM,  q.rztr3,
        q.rztr2,       q.ck1,       q.img10,     vgscn1->vgcrnrbtnCornerButton1, vgscn1->vgcrnrbtnCornerButton2,
        vgscn1->vgcrnrbtnCornerButton3, vgscn1->vgcrnrbtnCornerButton4, vgscn1->vgcrnrbtnCornerButton5,
        vgscn1->vgcrnrbtnCornerButton9, vgscn1->vgcrnrbtnCornerButton6, Image1,     img7,
    };
    // Each call links a neighbouring pair: 36 entries give 35 calls.
    for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void TForm1::describeControls()
{
    cxm1->setAccessibleName(QStringLiteral("Message log"));
    cxm1->setAccessibleDescription(QStringLiteral("What every command did, newest line last"));
    // mid(2) drops the leading arrow and space, so the spoken name is "Revert to servo".
    btnRevert->setAccessibleName(btnRevert->text().mid(2));
    btnRevert->setAccessibleDescription(btnRevert->toolTip());
    // This covers all seven side-bar buttons; showGate later overwrites the descriptions of UPF
    // and Default.
    for (QPushButton* button : vgscn1->findChildren<QPushButton*>()) {
        button->setAccessibleName(button->text());
        button->setAccessibleDescription(button->toolTip());
    }
}

void TForm1::FormCreate()
{
    QPalette panel = rzpnl1->palette();
    panel.setColor(QPalette::Window, theme::kPanel);
    rzpnl1->setPalette(panel);
    // Without autofill the panel's Window colour would not be painted.
    rzpnl1->setAutoFillBackground(true);
    QPalette log = cxm1->palette();
    log.setColor(QPalette::Base, theme::kLogBackground);
    log.setColor(QPalette::Text, theme::kText);
    cxm1->setPalette(log);

    // With the tab bars hidden, the only page switching is setCurrentWidget in showShown.
    cxpgcntrl1->tabBar()->hide();
    cxpgcntrl2->tabBar()->hide();
    // Without tabs the page controls have nothing to take focus for.
    cxpgcntrl1->setFocusPolicy(Qt::NoFocus);
    cxpgcntrl2->setFocusPolicy(Qt::NoFocus);

    // Each slider's change handler runs once, on the start values, before the user touches
    // anything.
    rules_.rztrPPMChange();
    rules_.rztrAngleChange();
    rules_.rztrPWMChange();
    rules_.rztrDampingChange();
    rules_.rztrSensiChange();
    rules_.rztrNeutralChange();

    ParamPage& page = *cxtbsht1;
    const QFont caption = theme::captionFont();
    for (QLabel* label : {page.lbl2, page.lbl6, page.lbl3, page.lbl4, page.lbl5, page.lbl8, page.lbl9, page.lbl10,
                          page.lbl7}) {
        label->setFont(caption);
        label->setStyleSheet(theme::captionStyleSheet());
    }
    for (QCheckBox* box : {page.ckOLpro, page.ckSoftStart, page.ckInv, page.ckNB, page.ckSSR}) box->setFont(caption);
    // These five spin boxes copy edtL1Time's font and sheet.
    for (LevelSpinBox* spin : {page.edtL2Time, page.edtL3Time, page.edtL1PWM, page.edtL2PWM, page.edtL3PWM}) {
        spin->setFont(page.edtL1Time->font());
        spin->setStyleSheet(page.edtL1Time->styleSheet());
    }
    page.cxlblManuf->setFont(page.cxlblServoName->font());
    page.cxlblFirm->setFont(page.cxlblServoName->font());

    move(kStartPosition);
    // The width is kept; only the height changes.
    resize(width(), kStartHeight);

    s_.shown.setAdapter(AdapterStatus::None);
    s_.cxm1.clear();
    s_.shown.clearIdentities();
    // Clearing before appending leaves kFirstLogLine as the log's only line.
    s_.cxm1.append(kFirstLogLine);

    s_.state.PollPhase = 0;
    // The row top is taken from lbl2's y position within the page.
    blockEditor_.setParamRowTop(static_cast<std::uint16_t>(page.lbl2->y()));
}

void TForm1::showShown()
{
    const ShownServo& shown = s_.shown;
    ShowIdentity(shown.identity(EditorPage::cxtbsht1), *cxtbsht1->cxlblServoName, *cxtbsht1->cxlblManuf,
                 *cxtbsht1->cxlblFirm);
    ShowIdentity(shown.identity(EditorPage::cxtbsht4), *cxtbsht4->cxlbl5, *cxtbsht4->cxlbl6, *cxtbsht4->cxlbl7);

    const bool connected = shown.adapter() == AdapterStatus::Connected;
    imgConn->setVisible(connected);
    imgNoConn->setVisible(!connected);
    (connected ? imgConn : imgNoConn)->move(kIndicatorLeft, kIndicatorTop);
    showStatus();

    // Start values are no servo's: nothing to edit, and no value shown, until a Read or an Open.
    cxpgcntrl1->setEnabled(shown.editorFilled());
    cxpgcntrl1->setVisible(shown.editorFilled());
    lblEditorHint->setVisible(!shown.editorFilled());
    lblEditorHint->setText(EditorHint(s_.state));
    // Any page other than cxtbsht4 shows cxtbsht1.
    cxpgcntrl1->setCurrentWidget(shown.activePage() == EditorPage::cxtbsht4 ? static_cast<QWidget*>(cxtbsht4)
                                                                            : static_cast<QWidget*>(cxtbsht1));
    // Offered exactly when their commands would run.
    showGate(vgscn1->vgcrnrbtnCornerButton9, DefaultAllowed(s_.state), defaultTip_);
    showGate(vgscn1->vgcrnrbtnCornerButton5, UpfAllowed(s_.state), upfTip_);
}

void TForm1::showStatus()
{
    const AdapterStatus adapter = s_.shown.adapter();
    QString state;
    // Example: a connected real adapter with the last log line "Error: x" reads "Adapter connected
    // · Error: x".
    if (adapter == AdapterStatus::Connected)
        state = simulated_ ? QStringLiteral("Simulated adapter connected") : QStringLiteral("Adapter connected");
    else if (adapter != AdapterStatus::None)
        state = QStringLiteral("Adapter found but not usable: see the message log");
    else
        state = QStringLiteral("No adapter: plug in the USB programming adapter");
    // A new error line is shown here too, where a reader hears the change; the next line takes it back.
    const QStringList& lines = s_.cxm1.lines();
    if (!lines.isEmpty() && lines.last().startsWith(QStringLiteral("Error")))
        state += QStringLiteral(" · ") + lines.last();
    lblConnState->setText(state);
}

void TForm1::showGate(QPushButton* button, bool enabled, const QString& tip)
{
    button->setEnabled(enabled);
    // A greyed button says why it is greyed, to a screen reader too; the poll shows this every
    // period, and only a change is news.
    button->setToolTip(enabled ? tip : GateClosedReason(s_.state));
    accessible::setDescription(button, button->toolTip());
}

// Only the status wording depends on this flag, but the whole display is redrawn.
void TForm1::setSimulated(bool simulated)
{
    simulated_ = simulated;
    showShown();
}

namespace {

void run(const std::function<void()>& command)
{
    // An empty hook makes its button do nothing.
    if (command) command();
}

}  // namespace

void TForm1::imgReadClick() { run(commands_.imgReadClick); }
void TForm1::img5Click() { run(commands_.img5Click); }
void TForm1::imgOpenClick() { run(commands_.imgOpenClick); }
void TForm1::imgSaveClick() { run(commands_.imgSaveClick); }
void TForm1::imgUPFClick() { run(commands_.imgUPFClick); }
void TForm1::vgcrnrbtnCornerButton9Click() { run(commands_.vgcrnrbtnCornerButton9Click); }

void TForm1::revertClick() { run(commands_.revert); }
// close() passes through closeEvent, so the same mayClose check applies as for any other close.
void TForm1::imgExitClick() { close(); }

void TForm1::img7Click() { openLink(projectLinks().img7); }
void TForm1::Image1Click() { openLink(projectLinks().Image1); }
void TForm1::img8Click() { openLink(projectLinks().img8); }

void TForm1::openLink(const QUrl& address)
{
    // Without a browser the address is still of use, where the user looks.
    if (!QDesktopServices::openUrl(address))
        s_.cxm1.append(QStringLiteral("No web browser could be started: the page is at %1").arg(address.toString()));
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // Without a mayClose hook the window always closes. When the hook refuses, the window stays
    // open and FormDestroy is not called.
    if (commands_.mayClose && !commands_.mayClose()) {
        event->ignore();
        return;
    }
    FormDestroy();
    event->accept();
}

void TForm1::FormDestroy() { presence_.FormDestroy(); }
