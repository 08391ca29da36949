#pragma once

#include <QPushButton>

// A push button with its glyph (the button's icon, at its icon size) at the left of its
// caption, a fixed spacing between them, the pair centred in the button; the frame and the
// focus as the style draws them. Qt's own button puts only 2 pixels between icon and text
// and centres the pair by its own rules.
class BitmapButton : public QPushButton
{
    Q_OBJECT

public:
    enum { DefaultSpacing = 4 };

    explicit BitmapButton(const QString &caption, QWidget *parent = nullptr);

    int spacing() const { return m_spacing; }
    void setSpacing(int spacing);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_spacing = DefaultSpacing;
};
