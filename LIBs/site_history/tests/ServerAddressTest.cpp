// A server's URI turned into what libpq is given.

#include <site_history/HistoryError.h>
#include <site_history/ServerAddress.h>

#include <gtest/gtest.h>

using site_history::HistoryError;
using site_history::serverConnectionString;

TEST(ServerAddressTest, TheUrisPartsAndParametersGoToLibpqQuoted)
{
    EXPECT_EQ(serverConnectionString(
                  "postgresql://ivanov@db.example.org:5433/company?sslmode=verify-full&application_name=Иванов%20ноутбук"),
              "user='ivanov' host='db.example.org' port='5433' dbname='company' sslmode='verify-full' "
              "application_name='Иванов ноутбук' connect_timeout='10' fallback_application_name='quorvel'");
    // A socket folder as a parameter; quotes and backslashes escaped; a
    // time-out the user gives stays the only one.
    EXPECT_EQ(serverConnectionString("postgres:///it's%5Cdb?host=/run/my%20pg&connect_timeout=3"),
              "dbname='it\\'s\\\\db' host='/run/my pg' connect_timeout='3' fallback_application_name='quorvel'");
    EXPECT_TRUE(site_history::isServerLocation("PostgreSQL://host/db"));
    EXPECT_FALSE(site_history::isServerLocation("/home/ivanov/postgresql://history.sqlite"));
}

// Every way of putting a secret in the address is refused with the same
// advice, and no message repeats the secret, parsed or not.
TEST(ServerAddressTest, APasswordInTheUriIsRefusedWithoutBeingRepeated)
{
    for (const char* uri : {"postgresql://postgres:Hunter2 secret@/db?host=DIR",
                            "postgresql://ivanov:Hunter2@host/db", "postgresql://ivanov:Hunter2%zz@host/db",
                            "postgresql://:Hunter2@host/db", "postgresql://ivanov:Hunter2/x@host/db",
                            "postgresql://host/db?password=Hunter2", "postgresql://host/db?password=Hunter2%zz",
                            "postgresql://host/db?sslmode=require&sslpassword=Hunter2",
                            "postgresql://host/db?PASSWORD=Hunter2", "postgresql://host/db?Pass%77ord=Hunter2",
                            "postgresql://host/db?passFILE=/home/Hunter2", "postgresql://host/db?SSLPassword=Hunter2"}) {
        try {
            serverConnectionString(uri);
            ADD_FAILURE() << uri;
        } catch (const HistoryError& error) {
            EXPECT_EQ(error.fault(), HistoryError::Fault::CannotOpen) << uri;
            const std::string message = error.what();
            EXPECT_EQ(message.find("Hunter2"), std::string::npos) << message;
            EXPECT_NE(message.find("пароль не указывается в адресе"), std::string::npos) << message;
        }
    }
}

TEST(ServerAddressTest, AnAddressThatDoesNotParseIsNamedByItsFaultyPartOnly)
{
    const std::pair<const char*, const char*> cases[] = {
        {"postgresql://iva%zzHunter2@host/db", "ошибка в записи имени пользователя"},
        {"postgresql://host:54x32/db", "ошибка в записи порта"},
        {"postgresql://host/db?application_name=Hunter2%zz", "ошибка в записи параметров"},
        {"postgresql://host/db?sslmode=require;Hunter2", "знак «;» в значении параметра «sslmode»"},
        {"postgresql://host/db?bad%20key=Hunter2", "неизвестный параметр «bad key»"},
    };
    for (const auto& [uri, fault] : cases) {
        try {
            serverConnectionString(uri);
            ADD_FAILURE() << uri;
        } catch (const HistoryError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(fault), std::string::npos) << message;
            EXPECT_EQ(message.find("Hunter2"), std::string::npos) << message;
        }
    }
}

TEST(ServerAddressTest, AShownAddressKeepsEverythingButTheSecrets)
{
    const std::pair<const char*, const char*> cases[] = {
        {"postgresql://ivanov:Hunter2@db.example.org:5433/company?sslmode=require",
         "postgresql://ivanov@db.example.org:5433/company?sslmode=require"},
        {"postgresql://postgres:Hunter2 secret@/db?host=DIR", "postgresql://postgres@/db?host=DIR"},
        // Not parsed: everything up to the last '@' may be the password.
        {"postgresql://u:Hunter2/x?y@host/db", "postgresql://u@host/db"},
        {"postgresql://host/db?PassWord=Hunter2&sslmode=require#top",
         "postgresql://host/db?PassWord=***&sslmode=require#top"},
        {"postgres://host/db?ssl%70assword=Hunter2", "postgres://host/db?ssl%70assword=***"},
        // An '@' in the database's name is not a user part.
        {"postgresql://host:5432/my@db", "postgresql://host:5432/my@db"},
        {"/home/ivanov/a:b@c.sqlite", "/home/ivanov/a:b@c.sqlite"},
    };
    for (const auto& [location, shown] : cases)
        EXPECT_EQ(site_history::shownLocation(QString::fromUtf8(location)).toStdString(), shown);
}
