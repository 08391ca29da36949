#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Saves killed in the middle, again and again. Each round starts this test program once
// more as the child that `childVariable` calls up, which saves to `path` without end and
// prints a line after each save, and kills it after a different number of saves
// (round % spread + 1); the file must then hold one of `valid`, whole. Fails the running
// test at the first round that leaves anything else.
namespace KilledSaves {

void check(const char *childVariable, const QString &path, int rounds, int spread,
           const QList<QByteArray> &valid);

} // namespace KilledSaves
