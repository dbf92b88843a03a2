// No password of a server connection string is ever shown or logged: messages, the output of
// the server commands and the event log leave it out, a string the server library cannot read
// is shown as a fixed text, and the server's own programs get the password apart.

#include <gtest/gtest.h>

#include <string>

#include "RecordingLog.h"
#include "TempFolder.h"
#include "common/AppSettings.h"
#include "common/DataFolder.h"
#include "common/EventLog.h"
#include "common/ProfileFile.h"
#include "common/SecretText.h"
#include "data/Database.h"
#include "data/PostgresEngine.h"
#include "data/ShopDatabase.h"

namespace fotodesk {
namespace {

using testing::RecordingLog;

constexpr const char* kPassword = "SecretPw";

struct PasswordCase {
    const char* name;
    const char* text;
    const char* shown;
};

class PasswordsLeftOutTest : public ::testing::TestWithParam<PasswordCase> {};

TEST_P(PasswordsLeftOutTest, NoPasswordSurvivesAndTheRestStays) {
    const std::string shown = WithoutPasswords(GetParam().text);
    EXPECT_EQ(shown, GetParam().shown);
    for (const char* secret : {"SecretPw", "Secret%40Pw", "Secret@Pw", "Sec ret"}) {
        EXPECT_EQ(shown.find(secret), std::string::npos) << secret;
    }
    // What the log writes of it, too.
    EXPECT_EQ(RedactedEvent(GetParam().text).find("Secret"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PasswordsLeftOutTest,
    ::testing::Values(
        PasswordCase{"KeyValue", "host=db.shop password=SecretPw user=desk",
                     "host=db.shop user=desk"},
        PasswordCase{"KeyValueLast", "host=db.shop user=desk password=SecretPw",
                     "host=db.shop user=desk"},
        PasswordCase{"QuotedWithSpaceAndQuote", "host=db password='Sec ret\\'SecretPw' user=desk",
                     "host=db user=desk"},
        PasswordCase{"SpacesAroundEquals", "host=db password = SecretPw dbname=shop",
                     "host=db dbname=shop"},
        PasswordCase{"SslKeyPassword", "host=db sslpassword=SecretPw", "host=db"},
        PasswordCase{"Uri", "postgresql://fotodesk:SecretPw@db.shop:5432/fotodesk",
                     "postgresql://db.shop:5432/fotodesk"},
        PasswordCase{"UriShortScheme", "postgres://fotodesk:SecretPw@db.shop/fotodesk",
                     "postgres://db.shop/fotodesk"},
        PasswordCase{"UriTheServerCannotRead", "postgresql://fotodesk:SecretPw@[::1/postgres",
                     "postgresql://[::1/postgres"},
        PasswordCase{"UriPercentEncoded", "postgresql://desk:Secret%40Pw@db.shop/fotodesk",
                     "postgresql://db.shop/fotodesk"},
        PasswordCase{"UriWithAtSignAndSlashInThePassword",
                     "postgresql://desk:Secret@Pw/x@db.shop/fotodesk",
                     "postgresql://db.shop/fotodesk"},
        PasswordCase{"UriParameter", "postgresql://db.shop/shop?user=desk&password=SecretPw",
                     "postgresql://db.shop/shop?user=desk"},
        PasswordCase{"UriParameterWithEncodedName",
                     "postgresql://db.shop/shop?pass%77ord=SecretPw&sslmode=disable",
                     "postgresql://db.shop/shop?sslmode=disable"},
        PasswordCase{"LibraryMessageQuotingTheUri",
                     "missing \"]\" in URI: \"postgresql://fotodesk:SecretPw@[::1/postgres\"",
                     "missing \"]\" in URI: \"postgresql://[::1/postgres\""},
        PasswordCase{"SentenceAboutAPasswordStays",
                     "FATAL:  password authentication failed for user \"desk\"",
                     "FATAL:  password authentication failed for user \"desk\""},
        PasswordCase{"UriUserGoesToo", "postgresql://desk@db.shop/shop",
                     "postgresql://db.shop/shop"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A connection string that the server library cannot read comes back in its account whole,
// password included: neither is shown nor logged.
class UnreadableServerTest : public ::testing::TestWithParam<const char*> {};

TEST_P(UnreadableServerTest, IsShownAsAFixedTextAndNeverLogged) {
    RecordingLog log;
    EXPECT_EQ(ConnectionStringForDisplay(GetParam()), kUnreadableConnectionString);
    try {
        Database::connect(GetParam());
        FAIL() << "connected";
    } catch (const DbError& e) {
        EXPECT_EQ(e.description(),
                  std::string("无法连接数据库服务器：") + kUnreadableConnectionString);
        for (const std::string& text : {e.messageText(), std::string(e.what()), e.detail()}) {
            EXPECT_EQ(text.find(kPassword), std::string::npos) << text;
        }
    }
    // The start of the desktop program shows the same.
    testing::TempFolder folder;
    const DataFolder data(folder.path());
    ProfileFile(data.appSettings())
        .writeString(AppSettings::kDatabaseSection, AppSettings::kServerKey, GetParam());
    try {
        ShopDatabase::Open(data);
        FAIL() << "connected";
    } catch (const DbError& e) {
        const std::string message = ShopDatabase::ConnectFailedMessage(data, e);
        EXPECT_NE(message.find(kUnreadableConnectionString), std::string::npos) << message;
        EXPECT_EQ(message.find(kPassword), std::string::npos) << message;
    }
    EXPECT_TRUE(log.has(kUnreadableConnectionString)) << log.all();
    EXPECT_EQ(log.all().find(kPassword), std::string::npos) << log.all();
}

INSTANTIATE_TEST_SUITE_P(Strings, UnreadableServerTest,
                         ::testing::Values("postgresql://fotodesk:SecretPw@[::1/postgres",
                                           "postgresql://fotodesk:SecretPw@db.shop/x?bogus=1",
                                           "host=db.shop password='SecretPw",
                                           "host=db.shop hots=x password=SecretPw"));

// A readable string whose server cannot be reached: the message names the server without
// the password, in whatever form the string gave it.
class UnreachableServerTest : public ::testing::TestWithParam<const char*> {};

TEST_P(UnreachableServerTest, NamesTheServerWithoutThePassword) {
    RecordingLog log;
    const std::string shown = ConnectionStringForDisplay(GetParam());
    EXPECT_NE(shown.find("nonexistent-folder"), std::string::npos) << shown;
    try {
        Database::connect(GetParam());
        FAIL() << "connected";
    } catch (const DbError& e) {
        EXPECT_NE(e.description().find("无法连接数据库服务器"), std::string::npos);
        EXPECT_FALSE(e.detail().empty());
        for (const std::string& text : {e.messageText(), e.detail(), log.all()}) {
            for (const char* secret : {"SecretPw", "Secret%40Pw", "Secret@Pw"}) {
                EXPECT_EQ(text.find(secret), std::string::npos) << text;
            }
        }
    }
    EXPECT_TRUE(log.has("无法连接数据库服务器")) << log.all();
}

INSTANTIATE_TEST_SUITE_P(
    Strings, UnreachableServerTest,
    ::testing::Values("host=/nonexistent-folder dbname=x user=desk password=SecretPw",
                      "host=/nonexistent-folder dbname=x user=desk password='Secret@Pw'",
                      "postgresql://desk:Secret%40Pw@%2Fnonexistent-folder/x",
                      "postgresql://desk@%2Fnonexistent-folder/x?password=SecretPw"));

// pg_dump and pg_restore get the connection without its password, which goes to their
// environment, and with the program's connect time.
struct ToolCase {
    const char* name;
    const char* server;
    const char* password;
    const char* shown;  // the tools' string as ConnectionStringForDisplay reads it
};

class ToolConnectionTest : public ::testing::TestWithParam<ToolCase> {};

TEST_P(ToolConnectionTest, CarriesEverythingButThePassword) {
    const auto tool = PostgresEngine::ForTools(GetParam().server);
    ASSERT_TRUE(tool.has_value());
    EXPECT_EQ(tool->password, GetParam().password);
    EXPECT_EQ(tool->connectionString.find("Secret"), std::string::npos) << tool->connectionString;
    EXPECT_EQ(ConnectionStringForDisplay(tool->connectionString), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Strings, ToolConnectionTest,
    ::testing::Values(
        ToolCase{"KeyValue", "host=db.shop dbname=shop user=desk password=SecretPw", "SecretPw",
                 "user=desk connect_timeout=5 dbname=shop host=db.shop"},
        ToolCase{"WithoutPassword", "host=/run/pg dbname=shop connect_timeout=0", "",
                 "connect_timeout=10 dbname=shop host=/run/pg"},
        ToolCase{"UriPercentEncoded",
                 "postgresql://desk:Secret%40Pw@db.shop/shop?connect_timeout=3", "Secret@Pw",
                 "user=desk connect_timeout=3 dbname=shop host=db.shop"},
        ToolCase{"QuotesAndSpacesSurvive",
                 "host=db dbname=shop options='-c search_path=a\\\\b\\'c d' password='Secret Pw'",
                 "Secret Pw",
                 "connect_timeout=5 dbname=shop host=db options=-c search_path=a\\b'c d"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(ToolConnection, AnUnreadableStringGivesNone) {
    EXPECT_FALSE(PostgresEngine::ForTools("postgresql://fotodesk:SecretPw@[::1/postgres"));
}

}  // namespace
}  // namespace fotodesk
