// Where the lessons handed out come from: the school's folder before the
// program's own, each from its variable or its default, turned off by an
// empty or relative value.
#include "platform/lessonsources.h"
#include "tests/support/testsupport.h"

using Sources = std::vector<std::string>;
// Registering these types lets QTest columns and QFETCH carry an optional string and a folder
// list.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(Sources)

class LessonSourcesTest : public QObject {
    Q_OBJECT
private slots:
    void sources_data();
    void sources();
    void fromTheEnvironment();
};

void LessonSourcesTest::sources_data()
{
    QTest::addColumn<std::optional<QString>>("school");
    QTest::addColumn<std::optional<QString>>("shipped");
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<Sources>("expected");
    const QString installed = QStringLiteral("/usr/libexec/quillex-engels");
    // An unset value means the variable is absent, so its default is used; an empty QString (row
    // 33) turns the source off instead.
    const std::optional<QString> unset;
    QTest::newRow("installed, nothing set")
        << unset << unset << installed << Sources{"/etc/quillex-engels/lessons", "/usr/share/quillex-engels/lessons"};
    // The trailing slash is dropped: "/srv/school/lessen/" is expected as "/srv/school/lessen".
    QTest::newRow("the admin's school folder")
        << std::optional<QString>(QStringLiteral("/srv/school/lessen/")) << unset << installed
        << Sources{"/srv/school/lessen", "/usr/share/quillex-engels/lessons"};
    QTest::newRow("empty values turn sources off")
        << std::optional<QString>(QString()) << std::optional<QString>(QString()) << installed << Sources{};
    // Only the relative school value is dropped; the absolute shipped folder still counts.
    QTest::newRow("a relative value turns its source off")
        << std::optional<QString>(QStringLiteral("lessen")) << std::optional<QString>(QStringLiteral("/src/data/lessons"))
        << installed << Sources{"/src/data/lessons"};
    // The shipped default follows the program folder: "/tmp/root/usr/libexec/quillex-engels" gives
    // "/tmp/root/usr/share/quillex-engels/lessons", while the school default stays in /etc.
    QTest::newRow("unpacked elsewhere")
        << unset << unset << QStringLiteral("/tmp/root/usr/libexec/quillex-engels")
        << Sources{"/etc/quillex-engels/lessons", "/tmp/root/usr/share/quillex-engels/lessons"};
}

void LessonSourcesTest::sources()
{
    QFETCH(std::optional<QString>, school);
    QFETCH(std::optional<QString>, shipped);
    QFETCH(QString, programFolder);
    QFETCH(Sources, expected);
    // The three-argument form takes the values directly, so these rows never touch the process
    // environment.
    QCOMPARE(qe::LessonSourceFolders(school, shipped, programFolder), expected);
}

void LessonSourcesTest::fromTheEnvironment()
{
    qputenv(qe::SchoolLessonsVariable, "/srv/school");
    // The empty shipped value switches that source off for both of the next two checks.
    qputenv(qe::ShippedLessonsVariable, "");
    QCOMPARE(qe::LessonSourceFolders(), Sources{"/srv/school"});
    qunsetenv(qe::SchoolLessonsVariable);
    QCOMPARE(qe::LessonSourceFolders(), Sources{"/etc/quillex-engels/lessons"});
    qunsetenv(qe::ShippedLessonsVariable);
    // With both variables unset, the shipped default depends on where the test binary sits, so
    // only the count is checked.
    QCOMPARE(qe::LessonSourceFolders().size(), std::size_t(2));
}

QE_TEST_MAIN(LessonSourcesTest)
#include "tst_lessonsources.moc"
