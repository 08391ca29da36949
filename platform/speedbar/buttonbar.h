#pragma once

#include "platform/widgets/bevelpanel.h"

#include <QPoint>
#include <QSize>

class QStyle;

// What a tool bar's buttons and items take from it: its options, the size of its
// buttons and their least distance from its sides. The tool bar adds its sections,
// wallpaper and docking on top.
class ButtonBar : public BevelPanel
{
    Q_OBJECT

public:
    enum Option {
        AllowDrag = 0x1,
        FlatButtons = 0x2,        // no frame until hovered
        GrayedButtons = 0x4,      // a flat button at rest shows its picture in grey tones
        TransparentButtons = 0x8, // the bar's look shows through the buttons
    };
    Q_DECLARE_FLAGS(Options, Option)

    explicit ButtonBar(QWidget *parent = nullptr);

    Options options() const { return m_options; }
    void setOptions(Options options);
    QSize buttonSize() const { return m_buttonSize; }
    void setButtonSize(QSize size);
    // The least distance of the buttons from the bar's sides: horizontal, vertical.
    QPoint buttonOffset() const { return m_buttonOffset; }
    void setButtonOffset(QPoint offset);
    // The style the buttons draw their frames in: one pixel, light and dark, as Qt's
    // common style draws it; the application's style (Fusion) would draw an even grey
    // outline instead.
    const QStyle *frameStyle() const { return m_frameStyle; }

protected:
    // Puts every button in its place, after a change of their size.
    virtual void placeButtons() = 0;
    void transposeButtonSize() { m_buttonSize.transpose(); }

private:
    Options m_options = Options(AllowDrag | FlatButtons | GrayedButtons | TransparentButtons);
    QSize m_buttonSize{54, 54};
    QPoint m_buttonOffset{3, 3};
    QStyle *const m_frameStyle;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ButtonBar::Options)
