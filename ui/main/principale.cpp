#include "ui/main/principale.h"

#include "application/application.h"
#include "application/errorreport.h"
#include "core/error.h"
#include "core/idealweight.h"
#include "platform/hints/accessiblehint.h"
#include "platform/hints/hinttext.h"
#include "platform/pixelart/cursorresource.h"
#include "platform/pixelart/pixelartfile.h"
#include "platform/speedbar/docking.h"
#include "platform/speedbar/speedbar.h"
#include "platform/speedbar/speedbarsection.h"
#include "platform/speedbar/speeditem.h"
#include "platform/timing/alignedtimer.h"
#include "platform/widgets/bevelpanel.h"
#include "platform/widgets/boxradiobutton.h"
#include "platform/widgets/designfont.h"
#include "platform/widgets/designlabel.h"
#include "platform/widgets/fixeddialogframe.h"
#include "platform/widgets/panelstatusbar.h"
#include "platform/widgets/spinedit.h"
#include "platform/x11/x11properties.h"
#include "settings/settings.h"
#include "ui/about/aboutbox.h"
#include "ui/quit/quitquestion.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTimer>
#include <memory>
#include <utility>

namespace {

constexpr int LabelHeight = 13;
constexpr int EmptyLabelWidth = 3;

constexpr QRgb Blue = qRgb(0, 0, 255);
constexpr QRgb Black = qRgb(0, 0, 0);

QLabel *makeLabel(QWidget *parent, const QString &text, const QRect &geometry)
{
    return DesignLabel::create(parent, text, geometry);
}

void setTextColor(QWidget *widget, const QColor &color)
{
    DesignLabel::setTextColor(widget, color);
}

QFont underlined(QFont font)
{
    font.setUnderline(true);
    return font;
}

// The window takes its font before its first control exists, so that the controls lay out
// their text in it from the start and the toolkit's own default font is never loaded.
QWidget *withDesignFont(QWidget *window)
{
    window->setFont(DesignFont::sansSerif(11));
    return window;
}

// The result label's width follows its text; its place stays where it was designed.
void fitLabelToText(QLabel *label)
{
    const int width = label->text().isEmpty()
                          ? EmptyLabelWidth
                          : label->fontMetrics().horizontalAdvance(label->text());
    label->resize(width, LabelHeight);
}

} // namespace

Principale::Principale(QWidget *parent) : Principale(Step::DesignOnly, parent)
{
    create();
}

Principale::Principale(Step, QWidget *parent)
    : QWidget(parent, FixedDialogFrame::flags(Qt::Window)),
      Label4(makeLabel(withDesignFont(this), QString(), {210, 178, EmptyLabelWidth, LabelHeight})),
      Label5(makeLabel(this, QStringLiteral("Pour cette taille le poids idéal est de :"),
                       {32, 178, 175, LabelHeight})),
      Panel1(new BevelPanel(BevelPanel::Bevel::Raised, this)),
      Label1(makeLabel(Panel1, QStringLiteral("Entrer votre taille :"), {8, 10, 85, LabelHeight})),
      Label3(makeLabel(Panel1, QStringLiteral("(en cm) "), {104, 43, 38, LabelHeight})),
      Edit1(new SpinEdit(Panel1)), Panel2(new BevelPanel(BevelPanel::Bevel::Raised, this)),
      Label2(makeLabel(Panel2, QStringLiteral("Vous êtes :"), {24, 10, 53, LabelHeight})),
      RadioButton1(new BoxRadioButton(QStringLiteral("un homme"), Panel2)),
      RadioButton2(new BoxRadioButton(QStringLiteral("une femme"), Panel2)),
      StatusBar(new PanelStatusBar(this)), Timer1(new AlignedTimer(this)),
      PopupMenu1(new QMenu(this))
{
    setObjectName(QStringLiteral("Principale"));
    setWindowTitle(QStringLiteral("Morphocalcule"));
    setFixedSize(ClientWidth, ClientHeight);
    FixedDialogFrame::install(this);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    HintText::setShowHint(this, true);

    createActions();
    createLabels();
    createHeightPanel();
    createSexPanel();
    createStatusBar();
    createSpeedBar();
    createClock();
    createPopupMenu();
}

void Principale::create()
{
    qApp->installEventFilter(this);
    if (Application *app = Application::instance()) {
        app->setMainWindow(this);
        app->setSessionEndQuestion([this] { return agreesToEndSession(); });
    }
    // The native window exists from here on, hidden, already marked with its class.
    X11Properties::setWindowClass(quint32(winId()),
                                  QCoreApplication::applicationName().toLocal8Bit(), "TPrincipale");

    ErrorReport::guard([this] { FormCreate(); });
}

Principale::~Principale()
{
    qApp->removeEventFilter(this);
    if (Application *app = Application::instance())
        app->setSessionEndQuestion({});
}

void Principale::createLabels()
{
    Label4->setObjectName(QStringLiteral("Label4"));
    AccessibleHint::set(Label4, QStringLiteral("Résultat|Résultat du calcul."));
    setTextColor(Label4, Blue);

    Label5->setObjectName(QStringLiteral("Label5"));
    AccessibleHint::set(Label5, QStringLiteral("Résultat|Résultat du calcul."));
    Label5->setFont(DesignFont::sansSerif(12));
    setTextColor(Label5, Black);
}

void Principale::createHeightPanel()
{
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(12, 70, 193, 89);
    AccessibleHint::set(Panel1, QStringLiteral("Taille|Entrer votre taille en cm (mini 100 cm)."));

    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(underlined(font()));
    setTextColor(Label1, Black);
    Label3->setObjectName(QStringLiteral("Label3"));

    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(24, 40, 73, 21);
    // The design order: step, bounds, the value type's rewrite of "0", then 160; the
    // change event is attached last so that none of these writes clears the result.
    Edit1->setIncrement(0.5);
    Edit1->setMinValue(100);
    Edit1->setMaxValue(250);
    Edit1->setValue(Edit1->value());
    Edit1->setValue(160);
    connect(Edit1, &QLineEdit::textChanged, this,
            [this] { ErrorReport::guard([this] { RadioButton1Click(); }); });
}

void Principale::createSexPanel()
{
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(214, 70, 201, 89);
    AccessibleHint::set(Panel2, QStringLiteral("Choix du sexe|Sélectionner votre sexe."));

    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(underlined(font()));

    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setGeometry(40, 32, 113, 17);
    RadioButton1->setChecked(true);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setGeometry(40, 56, 113, 17);
    for (QRadioButton *button : {RadioButton1, RadioButton2}) {
        // Only a change of the checked button clears the result, not a click on it again.
        connect(button, &QRadioButton::toggled, this, [this](bool checked) {
            updateRadioTabStops();
            if (checked)
                ErrorReport::guard([this] { RadioButton1Click(); });
        });
    }
    updateRadioTabStops();
    setTabOrder(Edit1, RadioButton1);
    setTabOrder(RadioButton1, RadioButton2);
}

// A radio button is a tab stop only while it is checked.
void Principale::updateRadioTabStops()
{
    for (QRadioButton *button : {RadioButton1, RadioButton2})
        button->setFocusPolicy(button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

void Principale::createStatusBar()
{
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setGeometry(0, 213, ClientWidth, 19);
    StatusBar->addPanel(60, Qt::AlignHCenter);
    StatusBar->addPanel(50, Qt::AlignLeft);
}

void Principale::createClock()
{
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Never early, and on the moments the toolkit wakes anyway (a blinking text cursor).
    Timer1->setInterval(1000);
    connect(Timer1, &AlignedTimer::timeout, this,
            [this] { ErrorReport::guard([this] { Timer1Timer(); }); });
    Timer1->start();
    if (!Timer1->isActive())
        throw OutOfTimersError();
}

void Principale::createSpeedBar()
{
    SpeedBar1 = new SpeedBar(this);
    SpeedBar1->setObjectName(QStringLiteral("SpeedBar1"));
    SpeedBar1->setGeometry(0, 0, ClientWidth, 60);
    SpeedBar1->setButtonSize(QSize(54, 54));
    SpeedBar1->setButtonOffset(QPoint(3, 3));
    SpeedBar1->setOptions(SpeedBar::AllowDrag | SpeedBar::FlatButtons | SpeedBar::GrayedButtons |
                          SpeedBar::TransparentButtons);
    HintText::setShowHint(SpeedBar1, true);
    if (Application *app = Application::instance())
        SpeedBar1->setDragCursor(app->cursor(Application::DragCursor));
    // The status bar is docked too: the tool bar's room along the other edges ends at it.
    Docking::setEdge(StatusBar, Docking::Edge::Bottom);

    SpeedbarSection1 = new SpeedbarSection(QStringLiteral("BarrePrincipale"), SpeedBar1);
    SpeedbarSection1->setObjectName(QStringLiteral("SpeedbarSection1"));
    Calculer1 = addSpeedItem(QStringLiteral("Calculer1"), Calculer2, 2, {3, 3});
    Apropos1 = addSpeedItem(QStringLiteral("Apropos1"), Apropos2, 2, {57, 3});
    Aide = addSpeedItem(QStringLiteral("Aide"), Aide1, 2, {111, 3});
    Quitter1 = addSpeedItem(QStringLiteral("Quitter1"), Quitter2, 1, {370, 3});
}

// The item's glyph is the resource named after it.
SpeedItem *Principale::addSpeedItem(const QString &name, QAction *action, int numGlyphs,
                                    QPoint position)
{
    auto *item = new SpeedItem(SpeedbarSection1, position);
    item->setObjectName(name);
    item->setDefaultAction(action);
    item->setGlyph(PixelArtFile::read(QStringLiteral(":/glyphs/") + name));
    item->setNumGlyphs(numGlyphs);
    item->setSpacing(1);
    return item;
}

// One action per command, shown in the popup menu and, but for Informations, on the tool
// bar, which takes its caption and hint from it.
void Principale::createActions()
{
    Calculer2 =
        addCommand(QStringLiteral("Calculer2"), QStringLiteral("&Calculer"),
                   QStringLiteral("Lance le calcul du poids idéal."), &Principale::Calculer1Click);
    Apropos2 =
        addCommand(QStringLiteral("Apropos2"), QStringLiteral("&A propos"),
                   QStringLiteral("A propos de Morphocalcule 1.1"), &Principale::Apropos1Click);
    Aide1 = addCommand(QStringLiteral("Aide1"), QStringLiteral("A&ide"),
                       QStringLiteral("Affiche une aide d'utilisation."), &Principale::AideClick);
    Informations = addCommand(QStringLiteral("Informations"), QStringLiteral("I&nformations"),
                              QStringLiteral("Option d'affichage des panneaux d'information"),
                              &Principale::InformationsClick);
    Informations->setCheckable(true);
    Informations->setChecked(true);
    Quitter2 = addCommand(QStringLiteral("Quitter2"), QStringLiteral("&Quitter"),
                          QStringLiteral("Quitte l'application."), &Principale::Quitter1Click);
}

// Each handler runs inside the exception report.
QAction *Principale::addCommand(const QString &name, const QString &caption, const QString &hint,
                                void (Principale::*handler)())
{
    auto *action = new QAction(caption, PopupMenu1);
    action->setObjectName(name);
    AccessibleHint::set(action, hint);
    connect(action, &QAction::triggered, this, [this, action, handler] {
        // Qt flips a checkable item before it reports the click; the handler owns the mark.
        if (action->isCheckable())
            action->setChecked(!action->isChecked());
        ErrorReport::guard([this, handler] { (this->*handler)(); });
    });
    return action;
}

void Principale::createPopupMenu()
{
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addActions({Calculer2, Apropos2, Aide1});
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    PopupMenu1->addAction(Informations);
    N2 = PopupMenu1->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    PopupMenu1->addAction(Quitter2);
}

void Principale::FormCreate()
{
    useHandCursor();
    Timer1Timer();
    loadSpeedBarWallpaper();
    if (Application *app = Application::instance())
        connect(app, &Application::hintChanged, this, &Principale::showhint);
    loadSettings();
}

void Principale::loadSettings()
{
    const Settings::Stored stored = Settings::load();
    Informations->setChecked(stored.informations);
    if (Application *app = Application::instance())
        app->setShowHint(stored.informations);
    move(stored.position);
}

void Principale::saveSettings()
{
    Settings::save({Informations->isChecked(), pos()});
}

// Cursor 1 is the hand, or the arrow when the hand cannot be read; the tool bar's
// items take it in their order.
void Principale::useHandCursor()
{
    Application *app = Application::instance();
    if (!app)
        return;
    app->setCursor(Application::HandCursor,
                   CursorResource::load(QStringLiteral(":/HANDPNT"), QPoint(0, 0)));
    for (SpeedItem *item : {Calculer1, Apropos1, Aide, Quitter1})
        item->setCursor(app->cursor(Application::HandCursor));
}

// Without its wallpaper the bar stays in the plain button face.
void Principale::loadSpeedBarWallpaper()
{
    SpeedBar1->setWallpaper(QPixmap::fromImage(PixelArtFile::read(QStringLiteral(":/BACKGROUND"))));
}

void Principale::Calculer1Click()
{
    const Sex sex = RadioButton1->isChecked() ? Sex::Man : Sex::Woman;
    const double height = Edit1->value();
    if (height < 100) {
        Edit1->setValue(100);
        return;
    }
    Label4->setText(IdealWeight::resultText(height, sex));
    fitLabelToText(Label4);
}

void Principale::RadioButton1Click()
{
    Label4->clear();
    fitLabelToText(Label4);
}

void Principale::Apropos1Click()
{
    // A fresh box for each showing, destroyed when it closes, also if showing it failed.
    const auto box = std::make_unique<AboutBox>();
    FixedDialogFrame::keepWith(box.get(), this);
    box->exec();
}

void Principale::AideClick()
{
    if (Application *app = Application::instance())
        app->helpCommand(HelpCommand::Contents, NoHelpData);
}

void Principale::Quitter1Click()
{
    closeRequest();
}

void Principale::InformationsClick()
{
    Informations->setChecked(!Informations->isChecked());
    if (Application *app = Application::instance())
        app->setShowHint(Informations->isChecked());
}

void Principale::Timer1Timer()
{
    StatusBar->setPanelText(0, m_clockFormat.format(QTime::currentTime()));
}

void Principale::showhint()
{
    if (Application *app = Application::instance())
        StatusBar->setPanelText(1, app->hint());
}

void Principale::popupAt(const QPoint &globalPos)
{
    PopupMenu1->popup(globalPos);
}

bool Principale::eventFilter(QObject *watched, QEvent *event)
{
    // A changed locale shows in the clock from its next tick on.
    if (event->type() == QEvent::LocaleChange && (watched == qApp || watched == this))
        m_clockFormat = ClockFormat::fromSystemLocale();
    // A closed menu chooses nothing: keys and clicks that the X server sent it while it
    // held the keyboard and the mouse still reach it after an item has closed it.
    if (watched == PopupMenu1 && !PopupMenu1->isVisible()) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return true;
        default:
            break;
        }
    }
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != this)
        return false;
    switch (event->type()) {
    case QEvent::ContextMenu:
        // The popup opens when the right button is released, not on Qt's own trigger.
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
            m_rightPressedHere = true;
        return false;
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::RightButton)
            return false;
        // The window keeps the pointer from the press to the release, also when the
        // release comes over another window or the desktop: no menu there.
        const bool pressedHere = std::exchange(m_rightPressedHere, false);
        const QPoint at = mouse->globalPosition().toPoint();
        // While the left button is down its press is not over: a menu now would take
        // its release away.
        if (!pressedHere || QApplication::topLevelAt(at) != this ||
            mouse->buttons().testFlag(Qt::LeftButton))
            return false;
        popupAt(at);
        return true;
    }
    default:
        return false;
    }
}

// The window's own close requests (close box, Alt+F4, task bar) are asked about once the
// toolkit's close handling is over: while it runs, the toolkit takes any further close
// request as granted and destroys the window under the question.
void Principale::closeEvent(QCloseEvent *event)
{
    event->ignore();
    if (m_asking || m_closePending)
        return;
    m_closePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_closePending = false;
            closeRequest();
        },
        Qt::QueuedConnection);
}

// Every way of closing comes here. The window is not hidden: the program ends with it.
void Principale::closeRequest()
{
    if (m_asking)
        return;
    ErrorReport::guard([this] {
        bool canClose = true;
        FormCloseQuery(canClose);
        if (!canClose)
            return;
        FormClose();
        if (Application *app = Application::instance())
            app->terminate();
    });
}

void Principale::FormCloseQuery(bool &canClose)
{
    const QScopedValueRollback<bool> asking(m_asking, true);
    const int answer = QuitQuestion::ask(this);
    // Without an answer the program is being ended from outside, and ends unsaved.
    canClose = answer != QuitQuestion::No && answer != QuitQuestion::NoAnswer;
}

void Principale::FormClose()
{
    Application *app = Application::instance();
    if (app)
        app->helpCommand(HelpCommand::Quit, NoHelpData);
    saveSettings();
    if (app)
        app->helpCommand(HelpCommand::Quit, NoHelpData);
}

bool Principale::agreesToEndSession()
{
    if (m_asking)
        return false;
    // A shutdown cancelled while the question is open leaves it nobody to answer.
    QMetaObject::Connection withdrawal;
    if (Application *app = Application::instance()) {
        withdrawal = connect(app, &Application::sessionEndWithdrawn, this, [this] {
            if (auto *question = findChild<QuitQuestion *>(QString(), Qt::FindDirectChildrenOnly))
                question->withdraw();
        });
    }
    bool canClose = true;
    FormCloseQuery(canClose);
    disconnect(withdrawal);
    return canClose;
}
