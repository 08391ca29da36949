#pragma once

#include <QProxyStyle>

// The application's style, except that a radio button takes clicks on its whole box
// rather than on its circle and text only. The click area is also the extent the toolkit
// reports to screen readers, so both follow the box.
class WholeBoxClickStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // One for the whole program, owned by the application object.
    static WholeBoxClickStyle *instance();

    QRect subElementRect(SubElement element, const QStyleOption *option,
                         const QWidget *widget) const override;

private:
    WholeBoxClickStyle() = default;
};
