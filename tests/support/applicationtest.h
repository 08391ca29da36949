#pragma once

#include "application/application.h"
#include "support/programfacts.h"

#include <QTest>

// Runs the suite inside the program's own application object, built from the program
// name only, as the program builds it.
template <typename TestObject> int runInApplication(int argc, char *argv[])
{
    int applicationArgc = 1;
    char *applicationArgv[] = {argv[0], nullptr};
    Application app(applicationArgc, applicationArgv);
    app.setTitle(ProgramFacts::Name);
    app.setHelpFile(ProgramFacts::HelpFile);
    TestObject test;
    return QTest::qExec(&test, argc, argv);
}

#define MORPHO_APPLICATION_TEST_MAIN(TestObject)                                                   \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return runInApplication<TestObject>(argc, argv);                                           \
    }
