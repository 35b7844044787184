// Shared pieces of the tests.
#pragma once

#include <QApplication>
#include <QString>
#include <QtTest>

#include <string>

namespace qe::test {

// Tests that check file permissions must not run as root, who may write
// anywhere: when started as root, the test gives up root for an ordinary
// user before any test runs. Everything a test writes goes to its own
// temporary folder.
void DropRootPrivileges();

// A fresh home folder (HOME, XDG_RUNTIME_DIR; the other XDG folders follow
// HOME) for the life of the test program, removed at its end.
class IsolatedHome {
public:
    IsolatedHome();
    ~IsolatedHome();
    IsolatedHome(const IsolatedHome&) = delete;
    IsolatedHome& operator=(const IsolatedHome&) = delete;

private:
    std::string path_;
};

// Reads and writes whole files as bytes.
std::string ReadBytes(const QString& path);
void WriteBytes(const QString& path, const std::string& bytes);

}  // namespace qe::test

// QTEST_MAIN with the privileges given up first.
#define QE_TEST_MAIN(TestClass)                          \
    int main(int argc, char** argv)                      \
    {                                                    \
        qe::test::DropRootPrivileges();                  \
        qe::test::IsolatedHome home;                     \
        QApplication app(argc, argv);                    \
        TestClass test;                                  \
        QTEST_SET_MAIN_SOURCE_PATH                       \
        return QTest::qExec(&test, argc, argv);          \
    }
