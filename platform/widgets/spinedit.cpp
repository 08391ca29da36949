#include "platform/widgets/spinedit.h"

#include "core/decimaltext.h"
#include "platform/locale/systemlocale.h"
#include "platform/widgets/spinbutton.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64,
              "steps are computed with a 64-bit significand");

namespace {

// Only the left button acts on the text: the middle one would move the caret and paste
// the selection, and no button but the left one moves the focus. Others go on to the parent.
bool passedOnUnlessLeft(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        return false;
    event->ignore();
    return true;
}

// A one-line box takes a pasted text up to its first line break: "160" copied with its
// line end would otherwise read as an unreadable text, 100.
QString beforeFirstLineBreak(const QString &text)
{
    const auto lineBreak = std::find_if(text.begin(), text.end(), [](QChar c) {
        return c == u'\n' || c == u'\r' || c == QChar::LineSeparator ||
               c == QChar::ParagraphSeparator;
    });
    return text.first(lineBreak - text.begin());
}

} // namespace

SpinEdit::SpinEdit(QWidget *parent)
    : QLineEdit(parent), m_spinButton(new SpinButton(this)),
      m_separator(SystemLocale::decimalSeparator())
{
    m_spinButton->setObjectName(QStringLiteral("SpinButton"));
    // The length is not limited (QLineEdit would cut a paste at 32767 characters).
    setMaxLength(std::numeric_limits<int>::max());
    // The owning window puts its own popup menu in place of the edit menu.
    setContextMenuPolicy(Qt::NoContextMenu);
    // Qt gives a click on a child that takes no focus to the nearest ancestor that
    // takes it on a click: the field itself, for a click on its spin button. So the
    // field takes click focus itself, and only on its text area (mousePressEvent).
    setFocusPolicy(Qt::TabFocus);
    setText(QStringLiteral("0"));
    // Like a native control the field paints its whole box, the button face around its
    // frame included: a blink of its caret then repaints the field alone, not the panel
    // beneath it as well.
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    connect(m_spinButton, &SpinButton::stepUpRequested, this, &SpinEdit::stepUp);
    connect(m_spinButton, &SpinButton::stepDownRequested, this, &SpinEdit::stepDown);
    connect(qApp, &QApplication::focusChanged, this, &SpinEdit::onFocusChanged);
    layoutSpinButton();
}

// ~QWidget clears the focus and so emits focusChanged after this part is gone.
SpinEdit::~SpinEdit()
{
    disconnect(qApp, &QApplication::focusChanged, this, &SpinEdit::onFocusChanged);
}

double SpinEdit::value() const
{
    return DecimalText::parse(text(), m_separator).value_or(m_minValue);
}

void SpinEdit::setValue(double value)
{
    // Written so that NaN also lands on the lower bound.
    if (!(value >= m_minValue))
        value = m_minValue;
    else if (value > m_maxValue)
        value = m_maxValue;
    const QString newText = DecimalText::format(value, m_separator);
    if (newText != text())
        setText(newText);
}

void SpinEdit::stepUp()
{
    step(m_increment);
}

void SpinEdit::stepDown()
{
    step(-static_cast<long double>(m_increment));
}

void SpinEdit::step(long double increment)
{
    if (isReadOnly())
        return;
    setValue(static_cast<double>(static_cast<long double>(value()) + increment));
}

bool SpinEdit::isAcceptedCharacter(QChar c) const
{
    // Control characters carry Backspace and the clipboard shortcuts; X also gives
    // the Delete key the text DEL.
    if (c.unicode() < 32 || c.unicode() == 127)
        return true;
    return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == m_separator;
}

QString SpinEdit::acceptedCharacters(const QString &text) const
{
    QString accepted;
    accepted.reserve(text.size());
    for (const QChar c : text) {
        if (isAcceptedCharacter(c))
            accepted += c;
    }
    return accepted;
}

void SpinEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste) && pasteFirstLine()) {
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
        stepUp();
        event->accept();
        return;
    case Qt::Key_Down:
        stepDown();
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter is taken here, silently, so that it sets nothing off.
        event->accept();
        return;
    default:
        break;
    }

    // A key with Ctrl is a shortcut, never typing: some platforms give Ctrl+V the text
    // "v" rather than a control character, and QLineEdit inserts nothing for it.
    const auto modifiers = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    const QString typed = event->text();
    const QString accepted = acceptedCharacters(typed);
    if (modifiers == Qt::ControlModifier || accepted.size() == typed.size()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QApplication::beep();
    if (accepted.isEmpty()) {
        event->accept();
        return;
    }
    QKeyEvent filtered(event->type(), event->key(), event->modifiers(), accepted,
                       event->isAutoRepeat(), ushort(event->count()));
    QLineEdit::keyPressEvent(&filtered);
    event->setAccepted(filtered.isAccepted());
}

// Only a text with a line break needs this; any other paste stays the toolkit's own.
bool SpinEdit::pasteFirstLine()
{
    if (isReadOnly())
        return false;
    const QString pasted = QGuiApplication::clipboard()->text();
    const QString firstLine = beforeFirstLineBreak(pasted);
    if (firstLine.size() == pasted.size())
        return false;
    insert(firstLine);
    return true;
}

void SpinEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const QString committed = event->commitString();
    const QString accepted = acceptedCharacters(committed);
    if (accepted.size() == committed.size()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QApplication::beep();
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(accepted, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&filtered);
    event->setAccepted(filtered.isAccepted());
}

void SpinEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Entering from the keyboard selects the whole text, even over a selection kept
    // from before; a click places the caret itself. The first entry, when the window
    // first shows, comes without a click and so counts as one from the keyboard.
    const bool firstEntry = !m_enteredBefore && event->reason() != Qt::MouseFocusReason;
    m_enteredBefore = true;
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        selectAll();
        break;
    default:
        if (firstEntry)
            selectAll();
        break;
    }
}

void SpinEdit::mousePressEvent(QMouseEvent *event)
{
    if (passedOnUnlessLeft(event))
        return;
    if (event->spontaneous() && isEnabled() &&
        !m_spinButton->geometry().contains(event->position().toPoint()))
        setFocus(Qt::MouseFocusReason);
    QLineEdit::mousePressEvent(event);
}

void SpinEdit::mouseReleaseEvent(QMouseEvent *event)
{
    if (passedOnUnlessLeft(event))
        return;
    QLineEdit::mouseReleaseEvent(event);
}

void SpinEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (passedOnUnlessLeft(event))
        return;
    QLineEdit::mouseDoubleClickEvent(event);
}

// Bounds are enforced when the user moves on to another control of the same window,
// not when the window, a popup or a dialog takes the focus away.
void SpinEdit::onFocusChanged(QWidget *old, QWidget *now)
{
    if (old != this || now == nullptr || now == this || now->window() != window())
        return;
    const double current = value();
    if (current < m_minValue || current > m_maxValue)
        setValue(current);
}

void SpinEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    layoutSpinButton();
}

void SpinEdit::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::LocaleChange:
        // The text keeps its old separator until it is next written.
        m_separator = SystemLocale::decimalSeparator();
        break;
    case QEvent::StyleChange:
    case QEvent::FontChange:
        layoutSpinButton();
        break;
    default:
        break;
    }
    QLineEdit::changeEvent(event);
}

// The button fills the height inside the frame at the right end; the text area, where a
// long text is clipped, stops two pixels before it.
void SpinEdit::layoutSpinButton()
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect inner = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const int side = qMax(0, inner.height());
    m_spinButton->setGeometry(inner.right() + 1 - side, inner.top(), side, side);
    setTextMargins(0, 0, side + TextGap, 0);
}
