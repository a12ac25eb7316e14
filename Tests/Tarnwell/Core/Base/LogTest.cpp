#include "Tarnwell/Core/Base/Log.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

using base::MainLog;
using base::WString;

// An output that appends everything to a text the test keeps.
class CaptureOutput : public base::LogOutput {
public:
    explicit CaptureOutput(std::shared_ptr<WString> sink) : mSink(std::move(sink)) {}
    void Write(const WString& text) override { *mSink += text; }

private:
    std::shared_ptr<WString> mSink;
};

const char kHeader[] =
    "<html><head><meta http-equiv=Content-Type content=\"text/html; charset=utf-8\"><meta "
    "http-equiv=Content-Language content=ru><style>\nbody {font-family:verdana;}\nhr { size:1px;color:000000 "
    "}\ndiv.error { border-width:0 0 0 "
    "0px;border-style:solid;border-color:FF0000;color:AA0000;background:#CCCCCC;font-weight:bold;padding-"
    "bottom:0px; }\nspan.info { color:000000; }\ndiv.block { "
    "border-width:1px;border-style:solid;border-color:000000;padding:3px;margin-bottom:5px; }\ndiv.blockhead "
    "{ border-width:0px;padding:3px; font-weight:bold "
    ";color:000000;background:#DDDDDD;}\n</style></head>\n<body>\n";

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        base::singletones::DestroyAll();
        mDir = std::filesystem::temp_directory_path() / ("tw_log_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(mDir);
    }
    void TearDown() override {
        base::singletones::DestroyAll();
        std::filesystem::remove_all(mDir);
    }
    std::shared_ptr<WString> AddHtml() {
        auto sink = std::make_shared<WString>();
        MainLog::Instance().AddHtmlOutput(std::make_unique<CaptureOutput>(sink));
        return sink;
    }
    std::shared_ptr<WString> AddPlain() {
        auto sink = std::make_shared<WString>();
        MainLog::Instance().AddPlainOutput(std::make_unique<CaptureOutput>(sink));
        return sink;
    }
    std::filesystem::path mDir;
};

TEST_F(LogTest, WrappersGoToHtmlOutputsOnlyAndClosingLinesAtDestruction) {
    auto plain = AddPlain();
    auto html = AddHtml();
    EXPECT_EQ(*plain, u"log initialized\n");
    EXPECT_EQ(base::ToUtf8(*html), kHeader);
    html->clear();
    plain->clear();

    TW_LOG(u"Loaded %s in %d ms\n", u"towers", 12);
    EXPECT_EQ(*html, u"<div class=\"\">Loaded towers in 12 ms\n</div>");
    EXPECT_EQ(*plain, u"Loaded towers in 12 ms\n");

    html->clear();
    plain->clear();
    TW_LOG_BLOCK(u"<b>%s</b>", std::string("res"));
    TW_LOG_ERROR(u"bad %x", 255u);
    EXPECT_EQ(*html, u"<div class=\"block\"><b>res</b></div><div class=\"error\">bad ff</div>");
    EXPECT_EQ(*plain, u"<b>res</b>bad ff");

    html->clear();
    plain->clear();
    base::singletones::DestroyAll();
    EXPECT_EQ(*html, u"</body></html>");
    EXPECT_EQ(*plain, u"log terminated\n");
}

TEST_F(LogTest, EachOutputFormatsOnItsOwn) {
    auto a = AddPlain();
    auto b = AddPlain();
    TW_LOG(u"%d+%d", 1);  // the second directive has no argument
    EXPECT_EQ(*a, u"log initialized\n1+");
    EXPECT_EQ(*b, u"log initialized\n1+");
}

TEST_F(LogTest, StatementsBeforeAnyOutputProduceNothing) {
    TW_LOG(u"early %d\n", 1);
    auto plain = AddPlain();
    EXPECT_EQ(*plain, u"log initialized\n");
}

TEST_F(LogTest, LogFileIsTruncatedAtEachStartAndComplete) {
    auto plain = AddPlain();
    WString folder = base::FromUtf8(mDir.string());  // no trailing separator: one is added
    MainLog::Instance().InitLogFile(folder);
    WString path = folder + u"/log.html";
    EXPECT_EQ(MainLog::Instance().GetLogFilePath(), path);
    // The opening line goes to the outputs that existed before the file.
    EXPECT_EQ(*plain, u"log initialized\n" + path + u"(0): Html log file\n");
    TW_LOG(u"first run\n");
    // Written through at once, before the log closes.
    EXPECT_EQ(ReadFile(mDir / "log.html"), std::string(kHeader) + "<div class=\"\">first run\n</div>");
    base::singletones::DestroyAll();
    EXPECT_EQ(ReadFile(mDir / "log.html"),
              std::string(kHeader) + "<div class=\"\">first run\n</div></body></html>");

    MainLog::Instance().InitLogFile(folder + u"/");
    TW_LOG(u"second run \u00e9\n");
    base::singletones::DestroyAll();
    EXPECT_EQ(ReadFile(mDir / "log.html"),
              std::string(kHeader) + "<div class=\"\">second run \xc3\xa9\n</div></body></html>");
}

TEST_F(LogTest, UnopenableLogFileIsIgnored) {
    auto plain = AddPlain();
    MainLog::Instance().InitLogFile(base::FromUtf8((mDir / "missing" / "deeper").string()));
    TW_LOG(u"still logging\n");
    EXPECT_NE(plain->find(u"still logging\n"), WString::npos);
}

}  // namespace
