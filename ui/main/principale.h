#pragma once

#include "platform/locale/clockformat.h"

#include <QWidget>

class AlignedTimer;
class BevelPanel;
class PanelStatusBar;
class QAction;
class QLabel;
class QMenu;
class QRadioButton;
class QTimer;
class SpeedBar;
class SpeedItem;
class SpeedbarSection;
class SpinEdit;

// The main window: height and sex in, ideal weight out, with its popup menu and
// status bar. Laid out by hand from its fixed design, in creation order.
class Principale : public QWidget
{
    Q_OBJECT

public:
    enum { ClientWidth = 427, ClientHeight = 232 };

    // Built from its design and created at once.
    explicit Principale(QWidget *parent = nullptr);
    // Start-up builds the window from its design alone, runs the instance check, and only
    // then has it created: its native window made and its creation handler run.
    enum class Step { DesignOnly };
    Principale(Step, QWidget *parent = nullptr);
    void create();
    ~Principale() override;

    // Asked when the desktop session is about to end: the quit question alone, withdrawn
    // if the end is called off before the answer.
    bool agreesToEndSession();

private slots:
    void FormCreate();
    void Calculer1Click();
    void RadioButton1Click();
    void Apropos1Click();
    void AideClick();
    void Quitter1Click();
    void InformationsClick();
    void Timer1Timer();
    void showhint();

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void FormCloseQuery(bool &canClose);
    void FormClose();

    void createLabels();
    void createHeightPanel();
    void createSexPanel();
    void createStatusBar();
    void createSpeedBar();
    void createClock();
    SpeedItem *addSpeedItem(const QString &name, QAction *action, int numGlyphs, QPoint position);
    void useHandCursor();
    void loadSpeedBarWallpaper();
    void createActions();
    QAction *addCommand(const QString &name, const QString &caption, const QString &hint,
                        void (Principale::*handler)());
    void createPopupMenu();
    void popupAt(const QPoint &globalPos);
    void updateRadioTabStops();
    void loadSettings();
    void saveSettings();
    void closeRequest();

    QLabel *const Label4;
    QLabel *const Label5;
    BevelPanel *const Panel1;
    QLabel *const Label1;
    QLabel *const Label3;
    SpinEdit *const Edit1;
    BevelPanel *const Panel2;
    QLabel *const Label2;
    QRadioButton *const RadioButton1;
    QRadioButton *const RadioButton2;
    PanelStatusBar *const StatusBar;
    SpeedBar *SpeedBar1 = nullptr;
    SpeedbarSection *SpeedbarSection1 = nullptr;
    SpeedItem *Calculer1 = nullptr;
    SpeedItem *Apropos1 = nullptr;
    SpeedItem *Aide = nullptr;
    SpeedItem *Quitter1 = nullptr;
    AlignedTimer *const Timer1;
    QMenu *const PopupMenu1;
    QAction *Calculer2 = nullptr;
    QAction *Apropos2 = nullptr;
    QAction *Aide1 = nullptr;
    QAction *N1 = nullptr;
    QAction *Informations = nullptr;
    QAction *N2 = nullptr;
    QAction *Quitter2 = nullptr;

    ClockFormat m_clockFormat = ClockFormat::fromSystemLocale();
    bool m_asking = false;
    bool m_rightPressedHere = false;
    bool m_closePending = false;
};
