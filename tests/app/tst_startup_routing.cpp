/*
 * Stores sign-in and board settings, launches the app once and compares the screen on top of the
 * stack with the expected one. The table-driven test writes only the values a row supplies, so
 * absent keys are covered as well as odd ones. The other test fills the store and then makes it
 * unreadable. Both finish their work on the settings before launch(), and read the stack only
 * after waitForStack().
 */
#include "support_app.h"

#include "device_settings.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Which first screen each launch shows, from the device settings as stored on disk.
class StartupRoutingTest : public QObject {
    Q_OBJECT
private slots:
    void routesFromStoredSettings_data();
    void routesFromStoredSettings();
    void unreadableStoreShowsSignIn();
};

void StartupRoutingTest::routesFromStoredSettings_data() {
    QTest::addColumn<QVariant>("loggedIn");
    QTest::addColumn<QVariant>("selectedScreen");
    QTest::addColumn<QString>("expected");

    // An invalid QVariant means the key is never written, which differs from the "empty
    // identifier" row, where the key exists and holds an empty string.
    const QVariant missing;
    QTest::newRow("first launch") << missing << missing << "InicioSesion";
    QTest::newRow("signed in, no board") << QVariant(true) << missing << "Animalitos";
    QTest::newRow("main") << QVariant(true) << QVariant("main") << "Animalitos";
    QTest::newRow("loteria") << QVariant(true) << QVariant("loteria") << "Loteria";
    QTest::newRow("doble") << QVariant(true) << QVariant("doble") << "LotteryResultsPage";
    QTest::newRow("inicio") << QVariant(true) << QVariant("inicio") << "InicioSesion";
    QTest::newRow("empty identifier") << QVariant(true) << QVariant("") << "Animalitos";
    QTest::newRow("capital L") << QVariant(true) << QVariant("Loteria") << "Animalitos";
    QTest::newRow("leading blank") << QVariant(true) << QVariant(" loteria") << "Animalitos";
    QTest::newRow("unknown") << QVariant(true) << QVariant("tablero") << "Animalitos";
    QTest::newRow("signed out, loteria")
        << QVariant(false) << QVariant("loteria") << "InicioSesion";
    // QVariant::toBool() gives true for "si", so this row fails if the flag is judged by that
    // conversion alone.
    QTest::newRow("flag is text") << QVariant("si") << QVariant("loteria") << "InicioSesion";
    QTest::newRow("identifier is a list")
        << QVariant(true) << QVariant(QStringList{"a", "b"}) << "Animalitos";
}

void StartupRoutingTest::routesFromStoredSettings() {
    QFETCH(QVariant, loggedIn);
    QFETCH(QVariant, selectedScreen);
    QFETCH(QString, expected);

    AppHarness app;
    if (loggedIn.isValid())
        app.store(QStringLiteral("loggedIn2"), loggedIn);
    if (selectedScreen.isValid())
        app.store(QStringLiteral("selectedScreen2"), selectedScreen);

    QVERIFY(app.launch());
    QVERIFY(app.waitForStack());
    QCOMPARE(app.topScreen(), expected);
    // A depth of 1 shows the screen is the root of the stack, not pushed over another one.
    QCOMPARE(app.depth(), 1);
}

void StartupRoutingTest::unreadableStoreShowsSignIn() {
    AppHarness app;
    // With a readable store these values lead to Loteria, so InicioSesion below can only come from
    // the failed read.
    app.store(QStringLiteral("loggedIn2"), true);
    app.store(QStringLiteral("selectedScreen2"), QStringLiteral("loteria"));
    // A folder where the settings file should be: the store cannot be opened.
    const QString file = app.settingsFile();
    // The file has to go first, because mkpath() cannot make a folder where a file of that name
    // exists.
    QVERIFY(QFile::remove(file));
    QVERIFY(QDir().mkpath(file + QStringLiteral("/x")));

    QVERIFY(app.launch());
    QVERIFY(app.waitForStack());
    QCOMPARE(app.topScreen(), QStringLiteral("InicioSesion"));
}

QTEST_MAIN(StartupRoutingTest)
#include "tst_startup_routing.moc"
