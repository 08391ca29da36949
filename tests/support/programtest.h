#pragma once

#include "support/startedprogram.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// The base of a suite that starts the built program. Each test has a folder of its own,
// where a copy of the program keeps its settings file beside itself; every process the
// test started ends with it, the last started first, so that a window manager started
// before the programs goes after them.
class ProgramTest : public QObject
{
    Q_OBJECT

protected slots:
    // A suite with more to set up calls these from its own init() and cleanup().
    void init();
    void cleanup();

protected:
    static QString builtProgram();
    // A copy of the built program in the test's folder.
    QString installedCopy() const;
    QString settingsPath() const;
    QByteArray settingsFile() const;
    // A process that ends with the test, after those started later.
    StartedProgram *newProcess();

    std::unique_ptr<QTemporaryDir> m_dir;
    // The program under test, for the suites that start one copy.
    StartedProgram m_program;

private:
    std::vector<std::unique_ptr<StartedProgram>> m_processes;
};
