/*
 * Gives each test a fresh temporary folder in init(). cleanup() ends the extra processes newest
 * first, then the main program, and only then drops the folder.
 */
#include "support/programtest.h"

#include "support/filebytes.h"
#include "support/programcopy.h"
#include "support/programfacts.h"

#include <QTest>

void ProgramTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void ProgramTest::cleanup()
{
    // Popping from the back destroys the latest process first, and each StartedProgram's
    // destructor kills it if it still runs.
    while (!m_processes.empty())
        m_processes.pop_back();
    m_program.stop();
    m_dir.reset();
}

QString ProgramTest::builtProgram()
{
    return QStringLiteral(MORPHO_EXECUTABLE);
}

QString ProgramTest::installedCopy() const
{
    return ProgramCopy::in(*m_dir, builtProgram());
}

QString ProgramTest::settingsPath() const
{
    return m_dir->filePath(QLatin1StringView(ProgramFacts::SettingsFile));
}

QByteArray ProgramTest::settingsFile() const
{
    return FileBytes::read(settingsPath());
}

StartedProgram *ProgramTest::newProcess()
{
    return m_processes.emplace_back(std::make_unique<StartedProgram>()).get();
}
