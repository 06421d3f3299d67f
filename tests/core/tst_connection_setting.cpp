/*
 * Checks how a connection setting is written to and read back from its carriage-return-separated
 * text, and how ConnectionStore keeps that text in an INI-format QSettings file while the password
 * goes to a SecretStore. serverSetting supplies one PostgreSQL setting with a port and a ";"
 * inside the password, and MemorySecrets keeps secrets in a map and can be switched to refuse
 * them. The text tests compare exact strings, so any change to field order, separators or the
 * closing empty line fails them. The store tests reopen the same file through fresh QSettings
 * objects to see what reached disk.
 */
#include "shell/ConnectionSetting.h"
#include "shell/ConnectionStore.h"
#include "shell/SecretStore.h"

#include <QMap>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The port in the server address and the ";" inside the password are the two cases the parsing and
// splitting tests rely on.
ConnectionSetting serverSetting()
{
    ConnectionSetting s;
    s.engine = Engine::PostgreSQL;
    s.server = QStringLiteral("db.example:5433");
    s.database = QStringLiteral("trade");
    s.user = QStringLiteral("masterclerk");
    s.password = QStringLiteral("s3cret;x");
    return s;
}

// Lets tests see what ConnectionStore kept as a secret; with answers set to false it behaves like
// a secret store that is unavailable.
class MemorySecrets : public SecretStore
{
public:
    // While false, store keeps nothing and returns false, and load returns nothing even for keys
    // kept earlier, so a store that answered at save time can be made silent at load time.
    bool answers = true;
    QMap<QString, QString> kept;
    bool store(const QString &key, const QString &secret) override
    {
        if (answers)
            kept[key] = secret;
        return answers;
    }
    std::optional<QString> load(const QString &key) override
    {
        if (!answers || !kept.contains(key))
            return std::nullopt;
        return kept[key];
    }
    void erase(const QString &key) override { kept.remove(key); }
};

} // namespace

class TestConnectionSetting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textIsExact();
    void emptyPasswordAndEmbeddedEngine();
    void readsItsOwnText();
    void refusesForeignText_data();
    void refusesForeignText();
    void catalogLineRewrittenOnly();
    void serverAddressSplitsPort();
    void storeKeepsTextWithoutPassword();
    void storeAsksWhenNoSecretStoreAnswers();
    void absentOrEmptyValueMeansNoSetting();
};

void TestConnectionSetting::textIsExact()
{
    // The argument replaces the Initial Catalog value (the setting's own database is trade). Every
    // line ends in "\r", every field but Data Source ends in ";", an empty line closes the text,
    // and the password is written unchanged, semicolon included.
    QCOMPARE(serverSetting().toText(QStringLiteral("master")),
             QStringLiteral("brimlaxen\r"
                            "Provider=QPSQL;Persist Security Info=False;\r"
                            "User ID=masterclerk;\r"
                            "Password=s3cret;x;\r"
                            "Initial Catalog=master;\r"
                            "Data Source=db.example:5433\r"
                            "\r"));
}

void TestConnectionSetting::emptyPasswordAndEmbeddedEngine()
{
    ConnectionSetting s;
    s.engine = Engine::SQLite;
    s.server = QStringLiteral("/home/clerk/.local/share/mirevo");
    s.database = QStringLiteral("mirevo.db");
    QCOMPARE(s.toText(),
             QStringLiteral("brimlaxen\rProvider=QSQLITE;Persist Security Info=False;\rUser ID=;\r"
                            "Password=;\rInitial Catalog=mirevo.db;\rData Source=/home/clerk/.local/share/mirevo\r\r"));
    // For the embedded engine the file path is the server folder and the database name joined by
    // "/".
    QCOMPARE(s.params().filePath, QStringLiteral("/home/clerk/.local/share/mirevo/mirevo.db"));
}

void TestConnectionSetting::readsItsOwnText()
{
    const ConnectionSetting original = serverSetting();
    ConnectionSetting read;
    // fromText returns false when it refuses the text and fills the given setting when it accepts
    // it.
    QVERIFY(ConnectionSetting::fromText(original.toText(), &read));
    QCOMPARE(read.engine, original.engine);
    QCOMPARE(read.server, original.server);
    QCOMPARE(read.database, original.database);
    QCOMPARE(read.user, original.user);
    // A ";" inside the password survives: the value runs to the line's last ";".
    QCOMPARE(read.password, original.password);
    QCOMPARE(read.toText(), original.toText());
}

void TestConnectionSetting::refusesForeignText_data()
{
    QTest::addColumn<QString>("text");
    // Each row breaks one thing the reader needs: no text at all, a first line other than the
    // marker toText writes, a provider toText never writes, and "\n" where "\r" must end the
    // lines.
    QTest::newRow("empty") << QString();
    QTest::newRow("no marker") << QStringLiteral("x\rProvider=QPSQL;\rUser ID=a;\rPassword=;\rInitial Catalog=b;\rData Source=c\r\r");
    QTest::newRow("other provider")
        << QStringLiteral("brimlaxen\rProvider=SQLOLEDB.1;Persist Security Info=False;\rUser ID=a;\rPassword=;\rInitial Catalog=b;\rData Source=c\r\r");
    QTest::newRow("line feeds") << serverSetting().toText().replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

void TestConnectionSetting::refusesForeignText()
{
    QFETCH(QString, text);
    ConnectionSetting s;
    QVERIFY(!ConnectionSetting::fromText(text, &s));
}

void TestConnectionSetting::catalogLineRewrittenOnly()
{
    const QString during = serverSetting().toText(QStringLiteral("master"));
    // withCatalog rewrites only the Initial Catalog line, so turning master back into trade must
    // give exactly the text built from the setting's own database.
    const QString saved = withCatalog(during, QStringLiteral("trade"));
    QCOMPARE(saved, serverSetting().toText());
    QVERIFY(saved.contains(QStringLiteral("User ID=masterclerk;")));
    // withoutPassword empties the value up to the line's last ";", so the embedded ";x" is removed
    // with the rest of the password.
    QCOMPARE(withoutPassword(saved), QString(saved).replace(QStringLiteral("Password=s3cret;x;"), QStringLiteral("Password=;")));
}

void TestConnectionSetting::serverAddressSplitsPort()
{
    ConnectionSetting s = serverSetting();
    QCOMPARE(s.params().host, QStringLiteral("db.example"));
    QCOMPARE(s.params().port, 5433);
    s.server = QStringLiteral("db.example");
    QCOMPARE(s.params().host, QStringLiteral("db.example"));
    // With no ":" in the address the whole text is the host and the port is 0.
    QCOMPARE(s.params().port, 0);
}

void TestConnectionSetting::storeKeepsTextWithoutPassword()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("mirevo.conf"));
    MemorySecrets secrets;
    const QString text = serverSetting().toText();
    {
        // The block destroys this store and its QSettings before the next store opens the file, so
        // the second store reads what was written to disk.
        ConnectionStore store(std::make_unique<QSettings>(ini, QSettings::IniFormat), secrets);
        store.save(text);
        QCOMPARE(store.storedText(), withoutPassword(text));
    }
    // Read back by a fresh settings object: byte for byte, carriage returns kept.
    ConnectionStore again(std::make_unique<QSettings>(ini, QSettings::IniFormat), secrets);
    QCOMPARE(again.storedText(), withoutPassword(text));
    const auto loaded = again.load();
    QVERIFY(!loaded.needsPassword);
    QCOMPARE(loaded.text, text);

    QFile file(ini);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The password must not appear anywhere in the bytes of the INI file.
    QVERIFY(!file.readAll().contains("s3cret"));
}

void TestConnectionSetting::storeAsksWhenNoSecretStoreAnswers()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("mirevo.conf"));
    MemorySecrets secrets;
    secrets.answers = false;
    ConnectionStore store(std::make_unique<QSettings>(ini, QSettings::IniFormat), secrets);
    store.save(serverSetting().toText());
    auto loaded = store.load();
    // With the secret refused, load cannot rebuild the full text, so text stays empty while
    // textWithoutPassword still holds the rest of the setting.
    QVERIFY(loaded.needsPassword);
    QVERIFY(loaded.text.isEmpty());
    QCOMPARE(loaded.textWithoutPassword, withoutPassword(serverSetting().toText()));

    // A store that answered when saving but not now: ask as well.
    secrets.answers = true;
    store.save(serverSetting().toText());
    secrets.answers = false;
    QVERIFY(store.load().needsPassword);

    // An empty password needs no store at all.
    ConnectionSetting open = serverSetting();
    open.password.clear();
    store.save(open.toText());
    loaded = store.load();
    QVERIFY(!loaded.needsPassword);
    QCOMPARE(loaded.text, open.toText());
}

void TestConnectionSetting::absentOrEmptyValueMeansNoSetting()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("mirevo.conf"));
    MemorySecrets secrets;
    ConnectionStore store(std::make_unique<QSettings>(ini, QSettings::IniFormat), secrets);
    QVERIFY(store.load().text.isEmpty());
    QVERIFY(!store.load().needsPassword);
    store.save(serverSetting().toText());
    // clear removes the stored text; storedText then reads as a null QString and load behaves as
    // on a fresh file.
    store.clear();
    QCOMPARE(store.storedText(), QString());
    QVERIFY(store.load().text.isEmpty());
    QVERIFY(!store.load().needsPassword);
}

QTEST_GUILESS_MAIN(TestConnectionSetting)
#include "tst_connection_setting.moc"
