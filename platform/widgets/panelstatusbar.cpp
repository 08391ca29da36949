#include "platform/widgets/panelstatusbar.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionFrame>

namespace {

constexpr int TopMargin = 2;
constexpr int PanelGap = 2;
constexpr int BevelWidth = 1;

// A label in a lowered bevel that draws the bevel only when a repaint reaches it: a new
// text repaints the inside alone, so a ticking clock does not draw its bevel every second
// (a frame of QFrame's own is drawn at every repaint). The margins keep the text where
// such a frame would have it.
class PanelLabel : public QLabel
{
public:
    explicit PanelLabel(QWidget *parent) : QLabel(parent)
    {
        setContentsMargins(BevelWidth, BevelWidth, BevelWidth, BevelWidth);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QLabel::paintEvent(event);
        if (contentsRect().contains(event->region().boundingRect()))
            return;
        QPainter painter(this);
        QStyleOptionFrame bevel;
        bevel.initFrom(this);
        bevel.frameShape = QFrame::Panel;
        bevel.state |= QStyle::State_Sunken;
        bevel.lineWidth = BevelWidth;
        bevel.midLineWidth = 0;
        style()->drawControl(QStyle::CE_ShapedFrame, &bevel, &painter, this);
    }
};

} // namespace

PanelStatusBar::PanelStatusBar(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
}

QLabel *PanelStatusBar::addPanel(int width, Qt::Alignment alignment)
{
    auto *label = new PanelLabel(this);
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setIndent(2);
    label->setTextFormat(Qt::PlainText);
    m_panels.append(label);
    m_widths.append(width);
    layoutPanels();
    return label;
}

void PanelStatusBar::setPanelText(int index, const QString &text)
{
    QLabel *label = m_panels.at(index);
    if (label->text() != text)
        label->setText(text);
}

void PanelStatusBar::resizeEvent(QResizeEvent *)
{
    layoutPanels();
}

void PanelStatusBar::layoutPanels()
{
    int left = 0;
    for (qsizetype i = 0; i < m_panels.size(); ++i) {
        const bool last = i == m_panels.size() - 1;
        const int width = last ? qMax(0, this->width() - left) : m_widths.at(i);
        // A panel of fixed size asks its parent for no new layout when its text changes.
        m_panels.at(i)->setFixedSize(width, height() - TopMargin);
        m_panels.at(i)->move(left, TopMargin);
        left += width + PanelGap;
    }
}
