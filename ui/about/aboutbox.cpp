/*
 * Builds the fixed-size modal about box. The constructor creates every child on SecretPanel1, then
 * sets up the panel and icon, the labels and the OK button, and finally marks the native window
 * with its class. A click on the icon activates the panel's rolling credit lines and turns its
 * hint on. A click on the panel turns both off again. Both handlers run inside ErrorReport::guard,
 * while OK accepts the dialog and Escape is swallowed.
 */
#include "ui/about/aboutbox.h"

#include "application/errorreport.h"
#include "platform/hints/accessiblehint.h"
#include "platform/hints/hinttext.h"
#include "platform/pixelart/pixelartfile.h"
#include "platform/pixelart/pixelarticonengine.h"
#include "platform/widgets/bitmapbutton.h"
#include "platform/widgets/designfont.h"
#include "platform/widgets/designlabel.h"
#include "platform/widgets/fixeddialogframe.h"
#include "platform/widgets/secretpanel.h"
#include "platform/widgets/stretchedimage.h"
#include "platform/x11/x11properties.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

const QColor Blue(0, 0, 255);
const QColor Grey(0x80, 0x80, 0x80);
// Background that onLightGrey composes the icon art onto.
const QColor LightGrey(0xC0, 0xC0, 0xC0);

// Every label of the box is built here, so each gets its object name as it is created.
QLabel *makeLabel(QWidget *parent, const QString &objectName, const QString &text,
                  const QRect &geometry, Qt::Alignment alignment = Qt::AlignLeft)
{
    QLabel *label = DesignLabel::create(parent, text, geometry, alignment);
    label->setObjectName(objectName);
    return label;
}

// The icon's art keeps its transparent background; the about box shows it on grey.
QPixmap onLightGrey(const QPixmap &art)
{
    // The canvas takes the art's size, so transparent pixels of the art end up light grey and
    // nothing else is added around it.
    QPixmap picture(art.size());
    picture.fill(LightGrey);
    // The temporary painter ends with this statement, before the pixmap is returned.
    QPainter(&picture).drawPixmap(0, 0, art);
    return picture;
}

} // namespace

// Members are initialised in declaration order, and SecretPanel1 is declared first, so it exists
// before the icon, labels and button that take it as parent.
AboutBox::AboutBox(QWidget *parent)
    : QDialog(parent, FixedDialogFrame::flags(Qt::Dialog)), SecretPanel1(new SecretPanel(this)),
      ProgramIcon(new StretchedImage(SecretPanel1)),
      ProductName(makeLabel(SecretPanel1, QStringLiteral("ProductName"),
                            QStringLiteral("Morphocalcule"), {72, 24, 212, 36})),
      Version(makeLabel(SecretPanel1, QStringLiteral("Version"), QStringLiteral("Version 1.1"),
                        {200, 62, 53, 13})),
      Distribution1(makeLabel(SecretPanel1, QStringLiteral("Distribution1"),
                              QStringLiteral("Ce logiciel est un graticiel :"), {16, 88, 266, 13},
                              Qt::AlignHCenter)),
      Distribution2(makeLabel(SecretPanel1, QStringLiteral("Distribution2"),
                              QStringLiteral("il peut être copié et distribué librement."),
                              {16, 101, 266, 13}, Qt::AlignHCenter)),
      Copyright(makeLabel(SecretPanel1, QStringLiteral("Copyright"),
                          QStringLiteral("© 2026 Gilles Vautrin"), {16, 124, 266, 13},
                          Qt::AlignHCenter)),
      BitBtn1(new BitmapButton(QStringLiteral("Ok"), SecretPanel1))
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("A propos"));
    // With ClientWidth 298 and ClientHeight 186 the box cannot be resized, and the panel below
    // covers exactly this area.
    setFixedSize(ClientWidth, ClientHeight);
    FixedDialogFrame::install(this);
    setFont(DesignFont::sansSerif(11));
    HintText::setShowHint(this, false);

    createPanel();
    createLabels();
    createOkButton();

    // Calling winId() makes the native window exist now, so the class property is set before the
    // dialog is first shown.
    X11Properties::setWindowClass(quint32(winId()),
                                  QCoreApplication::applicationName().toLocal8Bit(), "TAboutBox");
}

void AboutBox::createPanel()
{
    SecretPanel1->setObjectName(QStringLiteral("SecretPanel1"));
    SecretPanel1->setGeometry(0, 0, ClientWidth, ClientHeight);
    AccessibleHint::set(SecretPanel1, QStringLiteral("Click pour fermer cet écran|"));
    HintText::setShowHint(SecretPanel1, false);
    // The credit list is static, so it can be read without building a box.
    SecretPanel1->setLines(creditLines());
    SecretPanel1->setInterval(50);
    SecretPanel1->setCycled(true);
    SecretPanel1->setTextStyle(SecretPanel::TextStyle::Engraved);
    SecretPanel1->setAlignment(Qt::AlignHCenter);
    // The click handler runs inside ErrorReport::guard, like the icon's handler.
    connect(SecretPanel1, &SecretPanel::clicked, this,
            [this] { ErrorReport::guard([this] { SecretPanel1Click(); }); });

    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setGeometry(16, 14, 50, 50);
    ProgramIcon->setPicture(
        onLightGrey(QPixmap::fromImage(PixelArtFile::read(QStringLiteral(":/MAINICON")))));
    AccessibleHint::set(ProgramIcon, QStringLiteral("Click !|"));
    // The icon's hint is on from the start, while the panel's hint is only switched on by
    // ProgramIconClick.
    HintText::setShowHint(ProgramIcon, true);
    connect(ProgramIcon, &StretchedImage::clicked, this,
            [this] { ErrorReport::guard([this] { ProgramIconClick(); }); });
}

void AboutBox::createLabels()
{
    QFont title = DesignFont::serif(32);
    title.setBold(true);
    title.setItalic(true);
    ProductName->setFont(title);
    DesignLabel::setTextColor(ProductName, Blue);
    DesignLabel::setTextColor(Version, Grey);
}

void AboutBox::createOkButton()
{
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(111, 150, 75, 25);
    BitBtn1->setIcon(PixelArtIconEngine::icon(QStringLiteral(":/OKGLYPH")));
    BitBtn1->setIconSize({18, 18});
    // As the default button, OK also takes Enter, which QDialog::keyPressEvent passes on to it.
    BitBtn1->setDefault(true);
    AccessibleHint::set(BitBtn1, QStringLiteral("Refermer cet écran|"));
    HintText::setShowHint(BitBtn1, true);
    // Accepting through OK is the only button way out, since Escape is swallowed below.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

QStringList AboutBox::creditLines()
{
    return {
        QString(),
        QString(),
        QString(),
        QStringLiteral("  Le logiciel Morphocalcule"),
        QStringLiteral("à été développé uniquement"),
        QStringLiteral("dans le but de se faire plaisir."),
        QStringLiteral("En aucun cas l'auteur ne tient"),
        QStringLiteral(" à se facher avec quiconque."),
        QString(),
        QStringLiteral("Merci à tous ceux qui l'utilisent"),
        QStringLiteral("et le font connaître autour d'eux."),
        QString(),
        QStringLiteral(" Pour tous renseignements"),
        QStringLiteral("  Gilles Vautrin"),
        QStringLiteral("  14, rue des Glycines"),
        QStringLiteral("   37000 Tours"),
    };
}

void AboutBox::ProgramIconClick()
{
    // This method and SecretPanel1Click switch the rolling and the panel's hint together, so the
    // hint shows exactly while the credits run.
    SecretPanel1->setActive(true);
    HintText::setShowHint(SecretPanel1, true);
}

void AboutBox::SecretPanel1Click()
{
    SecretPanel1->setActive(false);
    HintText::setShowHint(SecretPanel1, false);
}

void AboutBox::keyPressEvent(QKeyEvent *event)
{
    // There is no cancel button, so Escape leaves the box open.
    if (event->key() == Qt::Key_Escape) {
        // Accepting and returning keeps the key from QDialog::keyPressEvent, which would otherwise
        // reject the dialog.
        event->accept();
        return;
    }
    // All other keys keep the dialog's usual handling, such as Enter pressing OK.
    QDialog::keyPressEvent(event);
}
