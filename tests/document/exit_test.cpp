// The program's end through exit(), as when the display's connection is lost: the static
// objects go in an order no close handler chose, with the auxiliary documents and the spell
// checker still alive, and whatever their destructors log must neither touch freed memory nor
// leak (the sanitizers of the test build report either on the program's error output).
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

TEST(ExitTest, AnExitWithTheAuxiliaryDocumentsAliveFreesNothingTwice) {
  for (const QString& mode : {QString(), QStringLiteral("logging")}) {
    SCOPED_TRACE(mode.toStdString());
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(ZEPH_EXIT_ALIVE_PROGRAM),
                  mode.isEmpty() ? QStringList() : QStringList{mode});
    ASSERT_TRUE(program.waitForFinished(120000));
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    EXPECT_EQ(program.exitCode(), 0) << errors.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("Sanitizer"))) << errors.toStdString();
  }
}

}  // namespace
