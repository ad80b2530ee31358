/*
 * Tests mailing a note through MAPI. Each case makes notes in the note table fixture and sends one
 * with MailZettly or MailZettlyCommand. It then reads back what the MAPI library recorded in
 * message.txt and in the .att0 copy beside it. The fixture points TMP and TEMP at a temporary
 * folder of the case's own, and sets the ZT_MAPI_* variables that choose where the record goes and
 * what logon and send return. MailInit runs in SetUp and MailShutdown in TearDown, so a case that
 * shuts mail down midway must call MailInit again before it ends.
 */
#include <map>

#include "core/core_ids.h"
#include "editing/exchange/exchange_ids.h"
#include "editing/exchange/installer_hunk.h"
#include "editing/exchange/mail.h"
#include "exchange_fixture.h"
#include "test_support.h"

namespace {

// A variable of this process's environment, set for a test's time.
struct VariableForTheTest {
    const char *name;
    bool had;
    std::string old;
    VariableForTheTest(const char *name, const std::string &value) : name(name)
    {
        char buffer[MAX_PATH] = "";
        had = GetEnvironmentVariableA(name, buffer, sizeof buffer) > 0;
        old = buffer;
        SetEnvironmentVariableA(name, value.c_str());
    }
    // had is true only if the variable existed with a non-empty value; the old value is then put
    // back, otherwise passing nullptr deletes the variable.
    ~VariableForTheTest() { SetEnvironmentVariableA(name, had ? old.c_str() : nullptr); }
};

// The stand-in MAPI library writes each message it is given into a file.
// The attachments are written to the temporary folder by the note's title:
// the test's own folder is that folder meanwhile, since cases run side by side.
class Mail : public NoteTableTest {
protected:
    ScopedTempFolder folder;
    // Declared after folder, so the folder exists when its path is taken; members are destroyed in
    // reverse order, so both variables are restored before the folder goes.
    VariableForTheTest tmp{"TMP", folder.Path()}, temp{"TEMP", folder.Path()};
    std::string record;
    void SetUp() override
    {
        NoteTableTest::SetUp();
        record = folder.Path() + "\\message.txt";
        // The library writes each message to this path. The result variables are deleted so every
        // case starts from their defaults, because the process environment keeps whatever an
        // earlier case set.
        SetEnvironmentVariableA("ZT_MAPI_RECORD", record.c_str());
        SetEnvironmentVariableA("ZT_MAPI_LOGON_RESULT", nullptr);
        SetEnvironmentVariableA("ZT_MAPI_SEND_RESULT", nullptr);
        ASSERT_EQ(MailInit(), 0);
    }
    void TearDown() override
    {
        MailShutdown();
        NoteTableTest::TearDown();
    }
    // Parses the record as key=value lines ended by '\n'. The text field comes last and takes
    // every remaining byte, so a body with line breaks stays whole: "subject=Hello", a newline,
    // then "text=Hello" CR LF "-----" gives subject "Hello" and text "Hello" CR LF "-----". A key
    // the record lacks reads as empty through the map's operator[].
    std::map<std::string, std::string> Sent()
    {
        std::map<std::string, std::string> fields;
        std::string bytes = ReadFileBytes(record);
        size_t at = 0;
        while (at < bytes.size()) {
            size_t eq = bytes.find('=', at);
            if (eq == std::string::npos)
                break;
            std::string key = bytes.substr(at, eq - at);
            if (key == "text") {
                fields[key] = bytes.substr(eq + 1);
                break;
            }
            size_t end = bytes.find('\n', eq);
            fields[key] = bytes.substr(eq + 1, end - eq - 1);
            at = end + 1;
        }
        return fields;
    }
};

} // namespace

TEST_F(Mail, PlainTextMailHasTitledBodyAndNoAttachment)
{
    int slot = NewNote("Hello", "the body");
    ASSERT_EQ(MailZettly(slot, MAIL_PLAIN_TEXT), 0);
    auto sent = Sent();
    EXPECT_EQ(sent["subject"], "Hello");
    // A titled note's body is its title, CR LF, five dashes and CR LF before the text; the
    // untitled note below gets its text alone.
    EXPECT_EQ(sent["text"], "Hello\r\n-----\r\nthe body");
    EXPECT_EQ(sent["flags"], "3");
    EXPECT_EQ(sent["sendflags"], "8") << "the user completes the mail in the dialog";
    EXPECT_EQ(sent["recipients"], "0");
    EXPECT_EQ(sent["files"], "0");

    // The expected text shows the record holds only the latest message, since text would otherwise
    // swallow the earlier one.
    int untitled = NewNote("", "just text");
    ASSERT_EQ(MailZettly(untitled, MAIL_PLAIN_TEXT), 0);
    EXPECT_EQ(Sent()["text"], "just text");
}

TEST_F(Mail, ExpAttachmentIsNamedFromTheTitleAndOutlivesTheSendCall)
{
    // The title's slash and colon each become an underscore in the attachment's name.
    int slot = NewNote("a/b:c", "attached");
    ASSERT_EQ(MailZettly(slot, MAIL_WITH_EXP), 0);
    auto sent = Sent();
    ASSERT_EQ(sent["files"], "1");
    EXPECT_EQ(sent["name"], "a_b_c.exp");
    EXPECT_EQ(sent["position"], "-1");
    // The record keeps a copy of attachment 0 beside it; an export begins with this 18-byte
    // header.
    EXPECT_EQ(ReadFileBytes(record + ".att0").substr(0, 18), std::string("ZettlyExport V1.8\x1A"));
    std::string attachment = sent["path"];
    EXPECT_NE(ReadFileBytes(attachment), "<missing>") << "the mail program may read it later";
    MailShutdown();
    EXPECT_EQ(ReadFileBytes(attachment), "<missing>") << "gone at the end of the run";
    // Init again so TearDown's MailShutdown is paired with an open mail system.
    ASSERT_EQ(MailInit(), 0);

    int untitled = NewNote("", "x");
    ASSERT_EQ(MailZettly(untitled, MAIL_WITH_RTF), 0);
    // With no title the name is the extension alone.
    EXPECT_EQ(Sent()["name"], ".rtf");
    EXPECT_EQ(ReadFileBytes(record + ".att0").substr(0, 5), "{\\rtf");
}

TEST_F(Mail, InstallerAttachmentEndsWithTheNote)
{
    int slot = NewNote("Gift", "for you");
    ASSERT_EQ(MailZettly(slot, MAIL_WITH_INSTALLER), 0);
    auto sent = Sent();
    ASSERT_EQ(sent["files"], "1");
    EXPECT_EQ(sent["name"], "zettlyinstaller.exe");
    std::string file = ReadFileBytes(record + ".att0");
    // The file ends with the note's text and its NUL, 8 bytes; 744 bytes lie before those, and 18
    // more lie between the key's start and that block. So the key must sit at size minus 770.
    ASSERT_GT(file.size(), 18u + 744u);
    EXPECT_EQ(file.substr(0, 2), "MZ");
    EXPECT_EQ(file.substr(file.size() - 8), std::string("for you\0", 8));
    long key = FindInstallerKey((const uint8_t *)file.data(), file.size());
    ASSERT_GT(key, 0);
    EXPECT_EQ((size_t)key, file.size() - 8 - 744 - 18);
    // Offsets inside the 744-byte block: the NUL-ended title at 252, and at 108 the text length, 7
    // for "for you".
    EXPECT_EQ(file.substr(key + 18 + 252, 5), std::string("Gift\0", 5));
    EXPECT_EQ(file[key + 18 + 108], 7) << "textLength";
}

TEST_F(Mail, RefusedLogonCancelAndErrorsAreTold)
{
    int slot = NewNote("N", "t");
    SetEnvironmentVariableA("ZT_MAPI_SEND_RESULT", "1");
    // Send result 1 makes MailZettly return -2, and no box is shown.
    EXPECT_EQ(MailZettly(slot, MAIL_PLAIN_TEXT), -2) << "the user cancelled";
    SetEnvironmentVariableA("ZT_MAPI_SEND_RESULT", "5");
    MessageBoxRecorder boxes;
    // Any other send result comes back as MailZettlyCommand's return value, with one box that
    // names the code.
    EXPECT_EQ(MailZettlyCommand(nullptr, slot, CMD_MAIL_TEXT), 5);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "Mail To Operation Failed!");
    EXPECT_EQ(boxes.Boxes()[0].text, "Unknown error occurred in MAPI mail\r\nconstruction. Error code = 5");

    // A refused logon leaves no session: the next mail logs on again.
    MailShutdown();
    ASSERT_EQ(MailInit(), 0);
    SetEnvironmentVariableA("ZT_MAPI_SEND_RESULT", nullptr);
    SetEnvironmentVariableA("ZT_MAPI_LOGON_RESULT", "3");
    // A refused logon also gives -2.
    EXPECT_EQ(MailZettly(slot, MAIL_PLAIN_TEXT), -2);
    SetEnvironmentVariableA("ZT_MAPI_LOGON_RESULT", nullptr);
    EXPECT_EQ(MailZettly(slot, MAIL_PLAIN_TEXT), 0);
    // Still one box: neither the refused logon nor the successful send through MailZettly showed
    // one.
    EXPECT_EQ(boxes.Boxes().size(), 1u);
}
