#include "CredentialCipher.h"

#include <QTest>

// Throughput of the remembered-password cipher: one password as the login window stores it, and a
// longer text to show the cost per block once the key schedule is paid.
class BenchCredentialCipher : public QObject {
    Q_OBJECT

private slots:
    void encrypt_data() { AddSizes(); }
    void encrypt()
    {
        QFETCH(int, bytes);
        const QByteArray plain(bytes, 'p');
        QString cipher;
        QBENCHMARK
        {
            cipher = qz::EncryptHex(plain, "4A71D09F");
        }
        QVERIFY(!cipher.isEmpty());
    }

    void decrypt_data() { AddSizes(); }
    void decrypt()
    {
        QFETCH(int, bytes);
        const QString cipher = qz::EncryptHex(QByteArray(bytes, 'p'), "4A71D09F");
        QByteArray plain;
        QBENCHMARK
        {
            plain = qz::DecryptHex(cipher, "4A71D09F");
        }
        QCOMPARE(plain.size(), bytes);
    }

private:
    static void AddSizes()
    {
        QTest::addColumn<int>("bytes");
        QTest::newRow("password, 16 bytes") << 16;
        QTest::newRow("text, 4096 bytes") << 4096;
    }
};

QTEST_APPLESS_MAIN(BenchCredentialCipher)
#include "BenchCredentialCipher.moc"
