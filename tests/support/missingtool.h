#pragma once

#include <QStandardPaths>
#include <QString>
#include <QStringList>

// What a test says when a program it runs is not installed, or empty when all are.
inline QString missingTool(const QStringList &tools)
{
    for (const QString &tool : tools) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return tool + QStringLiteral(" is not installed (scripts/setup.sh installs it)");
    }
    return {};
}
