#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

class QWidget;

// What a user would see wrong in a window's fixed layout, whatever its numbers: a shown
// control reaching out of its parent, two shown siblings on top of each other, a text
// cut off by its box. Each fault names the widgets by their object names.
namespace LayoutCheck {

// Siblings that the design lays over each other, as "first|second" in either order.
QStringList faults(const QWidget *window, const QSet<QString> &designedOverlaps = {});

} // namespace LayoutCheck
