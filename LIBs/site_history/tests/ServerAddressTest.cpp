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

TEST(ServerAddressTest, APasswordInTheUriIsRefused)
{
    for (const char* uri : {"postgresql://ivanov:secret@host/db", "postgresql://host/db?password=secret",
                            "postgresql://host/db?passfile=/tmp/p", "postgresql://host/db?sslmode=require;x",
                            "postgresql://host/db?bad%20key=1"}) {
        try {
            serverConnectionString(uri);
            ADD_FAILURE() << uri;
        } catch (const HistoryError& error) {
            EXPECT_EQ(error.fault(), HistoryError::Fault::CannotOpen) << uri;
            EXPECT_EQ(std::string(error.what()).find("secret"), std::string::npos) << error.what();
        }
    }
}
