// "pabxsim isdn" as a process of its own: its PABX's far ends and its control socket, with a
// scripted libcapi20 application.
#include "exchange_fixture.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

// POSIX leaves this declaration to the program. It is passed on so that the child runs with the
// test's environment.
extern char **environ;

namespace sim::isdn {
namespace {

// Starts the program for each test and talks to it over two channels: CAPI through the library,
// and lines of text over the control socket.
class PabxsimIsdn : public ::testing::Test {
protected:
    void TearDown() override {
        if (m_control >= 0) ::close(m_control);
        // The check matters, because kill() with -1 would signal every process the user may
        // signal. Waiting for the child afterwards ensures it is gone before the next test uses
        // the same control path.
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    // Starts it with the rc file in our HOME and its control socket in our runtime folder, and
    // waits for the line with its port.
    void start(std::vector<std::string> extra) {
        controlPath = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/pabxsim-isdn.control";
        std::vector<std::string> args = {PABXSIM_PROGRAM, "isdn", "--rc-home", std::getenv("HOME"),
                                         "--control", controlPath};
        args.insert(args.end(), extra.begin(), extra.end());
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's standard output becomes the pipe, from which its first line is read below.
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<char *> argv;
        // These pointers lead into the strings of args, which must not change until posix_spawn()
        // has returned.
        for (auto &a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ASSERT_EQ(::posix_spawn(&m_pid, PABXSIM_PROGRAM, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        // Holds the test back until the program has reported its port, so the control socket is
        // connected only after that.
        std::string banner = readLine(out[0]);
        ::close(out[0]);
        ASSERT_EQ(banner.rfind("pabxsim isdn on 127.0.0.1:", 0), 0u) << banner;

        m_control = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The structure is zeroed and the copy stops one byte short, so the path stays terminated.
        std::strncpy(address.sun_path, controlPath.c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(::connect(m_control, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    }

    // Reads byte by byte so that nothing after the newline is taken, as it would belong to the
    // next answer. End of file, an error or ten seconds without a byte end the line early, and
    // what has been read so far is returned.
    static std::string readLine(int fd) {
        std::string line;
        char c = 0;
        pollfd p{fd, POLLIN, 0};
        while (::poll(&p, 1, 10000) > 0 && ::read(fd, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }

    // Sends one line and waits for the one line that answers it, so commands and answers stay in
    // step.
    std::string command(const std::string &line) {
        const std::string sent = line + "\n";
        EXPECT_EQ(::write(m_control, sent.data(), sent.size()), ssize_t(sent.size()));
        return readLine(m_control);
    }

    std::string controlPath;

private:
    // -1 in either field means not started or not connected, and TearDown() then skips it.
    pid_t m_pid = -1;
    int m_control = -1;
};

// Drops the length byte: 03 80 '7' '7' gives 80 '7' '7'. A null pointer counts as an empty struct.
Bytes structOf(const unsigned char *s) { return s ? Bytes(s + 1, s + 1 + s[0]) : Bytes{}; }

TEST_F(PabxsimIsdn, ACallToThePcPlacedThroughTheControlSocketReachesAListeningApplication) {
    start({"--pabx", "420"});
    struct stat st;
    ASSERT_EQ(::stat(controlPath.c_str(), &st), 0);
    // The mask removes the file type; what remains lets only the owner read and write the socket.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    CmsgApplication app;
    ASSERT_TRUE(app.registered());
    _cmsg listen;
    capi_cmsg_header(&listen, app.applId(), CAPI_LISTEN, CAPI_REQ, 1, 1);
    listen.CIPmask = 0x4;
    ASSERT_EQ(app.put(listen), 0u);
    // Takes off the LISTEN_CONF, so the next message is the call. The application has to be
    // listening before the call is placed.
    ASSERT_TRUE(app.next());

    // The low byte of a PLCI is the controller: 0x0101 is connection 1 on controller 1.
    EXPECT_EQ(command("call called=77 calling=0301 far-end=LCR"), "ok plci=0x0101");
    auto ind = app.next();
    ASSERT_TRUE(ind);
    ASSERT_EQ(ind->cmsg.Command, CAPI_CONNECT);
    EXPECT_EQ(structOf(ind->cmsg.CallingPartySubaddress), (Bytes{0xA0, 0xD0, 'K', 'L'}));
    EXPECT_EQ(structOf(ind->cmsg.CalledPartyNumber), (Bytes{0x80, '7', '7'}));
    app.answer(ind->cmsg);  // accept
    auto active = app.next();
    ASSERT_TRUE(active);
    app.answer(active->cmsg);
    // For a call to the PC the exchange side opens the B3 connection, so the application answers
    // an indication here instead of sending CONNECT_B3_REQ as the fixture's connect() does.
    auto b3 = app.next();
    ASSERT_TRUE(b3);
    ASSERT_EQ(b3->cmsg.Command, CAPI_CONNECT_B3);
    app.answer(b3->cmsg);
    auto b3active = app.next();
    ASSERT_TRUE(b3active);
    app.answer(b3active->cmsg);

    // The identification query: the PABX names its kind, LCR.
    const Bytes query = {0x10, 0x00, 0x00, 0x03, 0x01, 0x80, 0x00};
    _cmsg data;
    capi_cmsg_header(&data, app.applId(), CAPI_DATA_B3, CAPI_REQ, 2, b3->cmsg.adr.adrNCCI);
    data.Data = const_cast<std::uint8_t *>(query.data());
    data.DataLength = std::uint16_t(query.size());
    ASSERT_EQ(app.put(data, query), 0u);
    std::optional<Received> reply;
    // Skips the confirmation of the query; the loop also ends if nothing more arrives, which the
    // assertion then reports.
    while ((reply = app.next()) && reply->cmsg.Subcommand != CAPI_IND) {}
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->data, (Bytes{0x10, 0x00, 0x00, 0x03, 0x01, 0x87, 0x00}));
}

TEST_F(PabxsimIsdn, AMalformedCommandIsAnsweredWithAnError) {
    start({});
    EXPECT_EQ(command("call controller=banana"), "error bad field controller");
    EXPECT_EQ(command("fault far-end=nobody busy"), "error no such far end");
    EXPECT_EQ(command(std::string(2000, 'x')), "error line too long");
    // A good command on the same connection shows that the three errors, the overlong line
    // included, left it usable and in step.
    EXPECT_EQ(command("hang-up"), "ok") << "still serving";
}

TEST_F(PabxsimIsdn, HelpNamesEverySwitch) {
    const std::string help = [] {
        std::string text;
        FILE *p = ::popen(PABXSIM_PROGRAM " isdn --help", "r");
        char buffer[4096];
        // If popen() fails, p is null, the loop does not run and the text stays empty, so every
        // option below is reported as absent.
        for (size_t n; p && (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) text.append(buffer, n);
        if (p) ::pclose(p);
        return text;
    }();
    for (const char *option : {"--control", "--controllers", "--pace", "--far-end", "--number", "--refuse",
                               "--no-answer", "--hang-up-after", "--pabx", "--refuse-login"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

} // namespace
} // namespace sim::isdn
