// The remote control's parts that need no broker: the address, the device's
// name on the broker, its payloads, and the settings file's mode.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "BrokerAddress.h"
#include "CommandInbox.h"
#include "ConnectionNotes.h"
#include "DeviceId.h"
#include "RemoteMessages.h"
#include "RemoteSettings.h"
#include "TempFolder.h"
#include "TimeZoneGuard.h"
#include "UserSettings.h"

namespace {

using namespace remote;

TEST(BrokerAddressTest, SchemesPortsAndHostsAreReadAsWritten)
{
    struct Case {
        const char* text;
        const char* host;
        int port;
        bool tls;
    };
    for (const Case& c : {Case{"mqtt://broker.lan:1884", "broker.lan", 1884, false},
                          Case{"mqtts://broker.lan:8884", "broker.lan", 8884, true},
                          Case{"mqtt://192.168.1.5", "192.168.1.5", 1883, false},
                          Case{"mqtts://home.example.org", "home.example.org", 8883, true},
                          Case{"MQTTS://Broker.Lan:8883/", "broker.lan", 8883, true},
                          Case{"  mqtt://[fd00::1]:1885  ", "fd00::1", 1885, false}}) {
        const std::optional<BrokerAddress> address = ParseBrokerAddress(QString::fromLatin1(c.text));
        ASSERT_TRUE(address) << c.text;
        EXPECT_EQ(address->host, QString::fromLatin1(c.host)) << c.text;
        EXPECT_EQ(address->port, c.port) << c.text;
        EXPECT_EQ(address->tls, c.tls) << c.text;
    }
    EXPECT_EQ(ParseBrokerAddress(QStringLiteral("mqtt://[fd00::1]:1885"))->ToString(), QStringLiteral("mqtt://[fd00::1]:1885"));
    EXPECT_EQ(ParseBrokerAddress(QStringLiteral("mqtts://b"))->ToString(), QStringLiteral("mqtts://b:8883"));
}

TEST(BrokerAddressTest, AnythingElseIsRefusedWithAReason)
{
    for (const char* text : {"", "broker.lan", "broker.lan:1883", "http://broker.lan", "tcp://broker.lan:1883",
                             "mqtt://", "mqtt://:1883", "mqtt://user:secret@broker.lan", "mqtt://broker.lan/topic",
                             "mqtt://broker.lan:1883?x=1", "mqtt://broker.lan:0", "mqtt://broker.lan:70000",
                             "mqtt://broker.lan:port"}) {
        QString error;
        EXPECT_FALSE(ParseBrokerAddress(QString::fromLatin1(text), &error)) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
    }
}

// The ID is the one coreutils' sha256sum gives for the same bytes.
std::string Sha256Prefix(const std::string& bytes)
{
    TempFolder folder;
    const std::string input = folder / "input";
    std::ofstream(input, std::ios::binary) << bytes;
    FILE* pipe = ::popen(("sha256sum '" + input + "'").c_str(), "r");
    char digest[65] = {};
    const bool read = pipe && std::fread(digest, 1, 64, pipe) == 64;
    if (pipe)
        ::pclose(pipe);
    return read ? std::string(digest, 12) : std::string();
}

TEST(DeviceIdTest, TwelveDigitsOfTheHashOfMachineAndHomeSoStableAndApartForTwoHomes)
{
    const std::string machine = "3d1219c7c4c5404aaa1f6d2a48adfda4\n";
    const std::string id = DeviceId(machine, "/home/ann/.local/share/qwendrik");
    EXPECT_EQ(id, Sha256Prefix(machine + "/home/ann/.local/share/qwendrik"));
    EXPECT_EQ(id.size(), 12u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(id, DeviceId(machine, "/home/bob/.local/share/qwendrik"));
    EXPECT_NE(id, DeviceId("0000000000000000000000000000000a\n", "/home/ann/.local/share/qwendrik"));

    TempFolder home;
    ::setenv("HAUNTWATCH_HOME", (home.path() + "/./inner/../").c_str(), 1);
    std::filesystem::create_directory(home / "inner");
    EXPECT_EQ(AbsoluteHomeFolder(), home.path()) << "the path is made absolute and plain";
    EXPECT_EQ(ThisDeviceId(), Sha256Prefix(ReadMachineId() + home.path()));
    ::unsetenv("HAUNTWATCH_HOME");
}

TEST(RemoteMessagesTest, TimesCarryTheirOffsetInWinterAndSummer)
{
    TimeZoneGuard zone("Europe/Berlin");
    EXPECT_EQ(IsoTime(CTime(2026, 12, 7, 23, 30, 0).GetTime()), "2026-12-07T23:30:00+01:00");
    EXPECT_EQ(IsoTime(CTime(2026, 7, 1, 6, 5, 9).GetTime()), "2026-07-01T06:05:09+02:00");
    TimeZoneGuard utc("UTC");
    EXPECT_EQ(IsoTime(0), "1970-01-01T00:00:00Z");
}

TEST(RemoteMessagesTest, LastPlayHoldsTimeNamePathResultAndReasonAsJson)
{
    TimeZoneGuard zone("Europe/Berlin");
    PlayReport failed{CTime(2026, 12, 7, 23, 30, 0), "/home/ann/Geräusche/tür.wav", PlayKind::Sound,
                      PlayOutcome::Failed, platform::PlayFailure::NoSoundOutput};
    failed.noiseName = "Küchentür";
    const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(
                                 LastPlayJson(failed, failed.noiseName.str(), true))).object();
    EXPECT_EQ(json.value("time").toString(), "2026-12-07T23:30:00+01:00");
    EXPECT_EQ(json.value("name").toString(), QString::fromUtf8("Küchentür"));
    EXPECT_EQ(json.value("path").toString(), QString::fromUtf8("/home/ann/Geräusche/tür.wav"));
    EXPECT_EQ(json.value("result").toString(), "failed");
    EXPECT_EQ(json.value("reason").toString(), "no sound output");

    const PlayReport started{CTime(2026, 12, 7, 23, 31, 0), "/x/radio.txt", PlayKind::Program, PlayOutcome::Started,
                             platform::PlayFailure::None};
    const QJsonObject other = QJsonDocument::fromJson(QByteArray::fromStdString(
                                  LastPlayJson(started, started.noiseName.str(), true))).object();
    EXPECT_EQ(other.value("result").toString(), "started");
    EXPECT_EQ(other.value("reason").toString(), "");
}

// Home Assistant renders a state with Jinja and refuses one past 255
// characters: the last play's template never makes one, however long the
// noise's name.  Rendered here by Jinja itself.
TEST(RemoteMessagesTest, TheLastPlaysStateStaysWithinHomeAssistantsLimit)
{
    QString templateText;
    for (const Message& config : DiscoveryConfigs("abc", "Kitchen", "1", true))
        if (config.topic.find("/last_play/") != std::string::npos)
            templateText = QJsonDocument::fromJson(QByteArray::fromStdString(config.payload)).object().value("value_template").toString();
    ASSERT_FALSE(templateText.isEmpty());
    QProcess jinja;
    jinja.start("/usr/bin/python3", {"-c",
                                     "import jinja2, json, sys\n"
                                     "value = {'result': 'played', 'name': sys.argv[2]}\n"
                                     "print(jinja2.Environment().from_string(sys.argv[1]).render(value_json=value), end='')",
                                     templateText, QString(300, 'n')});
    ASSERT_TRUE(jinja.waitForFinished(30000));
    ASSERT_EQ(jinja.exitCode(), 0) << jinja.readAllStandardError().toStdString();
    const QString state = QString::fromUtf8(jinja.readAllStandardOutput());
    EXPECT_LE(state.size(), 255);
    EXPECT_TRUE(state.startsWith("played nnn")) << state.toStdString();
}

// Between libmosquitto's thread and the window's: only the newest guard
// command counts, at most five plays wait, nothing longer than a command is
// kept, and what is set aside is only counted, as printable text.
TEST(CommandInboxTest, OnlyTheNewestGuardCommandAndFivePlaysWaitTheRestIsCounted)
{
    CommandInbox inbox;
    auto offerGuard = [&](std::string_view p, bool retained = false) { return inbox.OfferGuard(p.data(), p.size(), retained); };
    auto offerPlay = [&](std::string_view p, bool retained = false) { return inbox.OfferPlay(p.data(), p.size(), retained); };
    EXPECT_TRUE(offerGuard("ON")) << "the window's thread is told of the first";
    EXPECT_FALSE(offerPlay("Door")) << "and not again until it has looked";
    EXPECT_FALSE(offerGuard("OFF"));
    for (const char* name : {"A", "B", "C", "D", "E", "F"})
        offerPlay(name);
    offerGuard("ON");
    offerGuard(std::string("\0\xfe", 2));
    offerGuard(std::string(65, 'x'));
    offerPlay(std::string(256, 'y'));
    offerGuard("OFF", true);

    std::vector<std::string> taken;
    while (const auto command = inbox.Take())
        taken.push_back((command->kind == CommandInbox::Command::Kind::Guard ? "guard " : "play ") + command->payload);
    EXPECT_EQ(taken, (std::vector<std::string>{"play Door", "play A", "play B", "play C", "play D", "guard ON"}));
    inbox.SetAside("Cat");
    const auto summary = inbox.TakeSummary();
    ASSERT_TRUE(summary);
    // ON and OFF overtaken, E and F over the five, the junk, the two too
    // long, the retained OFF and the unknown Cat.
    EXPECT_EQ(summary->count, 9);
    EXPECT_EQ(summary->last, "play \"Cat\", no such noise");
    EXPECT_FALSE(inbox.TakeSummary()) << "emptied";
    EXPECT_EQ(CommandInbox::Printable(std::string("a\0\xff\\\n", 5)), "a\\x00\\xFF\\x5C\\x0A");
    EXPECT_EQ(CommandInbox::Printable(std::string(70, 'z')), std::string(60, 'z') + "...");
    EXPECT_TRUE(offerGuard("OFF")) << "told again once the window's thread found the inbox empty";

    // A name with a NUL in it names no noise, though its start may.
    offerPlay(std::string("Door\0junk", 9));
    offerPlay("Door");
    inbox.Abandon();
    EXPECT_FALSE(inbox.Take()) << "nothing waiting is carried out after exit began";
    const auto atExit = inbox.TakeSummary();
    ASSERT_TRUE(atExit);
    EXPECT_EQ(atExit->count, 3) << "the NUL name, and the OFF and Door still waiting";
    EXPECT_EQ(atExit->last, "play \"Door\", still waiting at exit");
}

mode_t ModeOf(const QString& path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

// Three days of a link that breaks a minute after each return, the worst
// for the diary since every outage ends: in any 24 hours its lines take at
// most 4 KiB, and what was left out is said and counted.
TEST(ConnectionNotesTest, TheWorstFlappingTakesAtMostFourKiBOfTheDiaryInAnyDay)
{
    std::int64_t at = 0;
    std::vector<std::pair<std::int64_t, std::string>> lines;
    ConnectionNotes notes([&](const std::string& line) { lines.emplace_back(at, line); });
    const std::string broker = "mqtts://" + std::string(60, 'b') + ":8883";
    notes.Connected("Connected to " + broker + ".", at);
    for (std::int64_t start = 0; start < 3 * 86400; start += 62) {
        notes.Trouble("Lost the connection to " + broker + " (" + std::string(150, 'r') + ").", true, at = start);
        notes.Connected("Connected to " + broker + ".", at = start + 1);
        notes.Held(broker, at = start + 61);
    }
    for (std::size_t first = 0; first < lines.size(); ++first) {
        std::size_t bytes = 0;
        for (std::size_t i = first; i < lines.size() && lines[i].first < lines[first].first + 86400; ++i)
            bytes += lines[i].second.size() + ConnectionNotes::kLineOverhead;
        ASSERT_LE(bytes, ConnectionNotes::kBytesPerDay) << "from line " << first;
    }
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(lines[2].second.rfind("Connected to " + broker + " after 1 attempt; the last trouble: Lost the connection", 0), 0u);
    EXPECT_NE(std::find_if(lines.begin(), lines.end(), [](const auto& l) { return l.second.find(" more left out) ") != std::string::npos; }), lines.end());
}

TEST(RemoteSettingsTest, TheFileStaysOwnerOnlyWhoeverWritesItAndTheGroupRoundTrips)
{
    TempFolder home;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(home / "config"));
    const QString file = UserSettings().fileName();

    ASSERT_TRUE(KeepUserSettingsPrivate());
    EXPECT_EQ(ModeOf(file), 0600u) << "made at start-up with the mode";
    {
        // Another part of the program writes its own setting afterwards.
        QSettings other = UserSettings();
        other.setValue(QStringLiteral("Recent File List/File1"), QStringLiteral("/tmp/a.hwt"));
        other.sync();
        ASSERT_EQ(other.status(), QSettings::NoError);
    }
    EXPECT_EQ(ModeOf(file), 0600u) << "a later writer keeps the mode";

    ::chmod(QFile::encodeName(file).constData(), 0644);
    const RemoteSettings saved{QStringLiteral("mqtts://b.lan:8883"), QStringLiteral("ann"), QStringLiteral("s3cret;=\"x"),
                               QStringLiteral("Kitchen"), QStringLiteral("/etc/ca.pem")};
    ASSERT_TRUE(SaveRemoteSettings(saved));
    EXPECT_EQ(ModeOf(file), 0600u) << "saving the password puts the mode back";
    EXPECT_EQ(LoadRemoteSettings(), saved);
    EXPECT_EQ(UserSettings().value(QStringLiteral("Recent File List/File1")).toString(), "/tmp/a.hwt");

    ::chmod(QFile::encodeName(file).constData(), 0644);
    ASSERT_TRUE(KeepUserSettingsPrivate());
    EXPECT_EQ(ModeOf(file), 0600u) << "a file left readable by others is made private again at start-up";
    EXPECT_EQ(DeviceName(saved), "Kitchen");
    EXPECT_FALSE(DeviceName(RemoteSettings{}).isEmpty()) << "the host name stands in";

    // Two more guards of the same person, each with a home folder of its own:
    // each starts from no settings, and keeps its own name and buttons.
    for (const char* name : {"kitchen", "attic"}) {
        ::setenv("HAUNTWATCH_HOME", (home / name).c_str(), 1);
        EXPECT_EQ(LoadRemoteSettings(), RemoteSettings{}) << name << " did not start from none";
        ASSERT_TRUE(SaveRemoteSettings(RemoteSettings{saved.broker, {}, {}, QString::fromLatin1(name), {}}));
    }
    ::setenv("HAUNTWATCH_HOME", (home / "kitchen").c_str(), 1);
    EXPECT_EQ(LoadRemoteSettings().name, "kitchen") << "the attic renamed the kitchen";
    ::unsetenv("HAUNTWATCH_HOME");
    EXPECT_EQ(UserSettings().fileName(), file);
    EXPECT_EQ(LoadRemoteSettings(), saved) << "the default home's settings stay its own";
}

}  // namespace
