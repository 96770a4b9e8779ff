/*
 * Reads the simulator's command-line switches into an options record and builds the PABX side from
 * it. The constructor registers the configuration, LCR and charge parts with the session side and
 * the link, and, once a firmware is named, fills the block store and sets up both link sessions.
 * Connections made later share the same parts and settings. A logout writes the store to the dump
 * file, when one is named.
 */
#include "sim/pabx/pabx_setup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unistd.h>
#include "sim/pabx/switch_number.h"

namespace sim::pabx {

namespace {


// strspn stops at the first character that is no digit, so "12a4" gives 2 against a length of 4
// and fails; an empty text fails too.
bool Digits(const char *text, std::size_t maxLength)
{
    const std::size_t n = std::strlen(text);
    return n > 0 && n <= maxLength && std::strspn(text, "0123456789") == n;
}

} // namespace

const char *PabxUsage()
{
    // Static, so the text is put together on the first call and the returned pointer stays valid.
    static const std::string usage = std::string(
           "  --pabx 420|390       answer as a PABX of that firmware does, printing every data frame\n"
           "  --pin DIGITS         the PABX's access PIN (1234)\n"
           "  --dump FILE          write the PABX's store to FILE at start, after each logout and at exit\n"
           "  --quiet              print no data frames\n"
           "  --silent-at K        no reply to data frame K (counted from 0)\n"
           "  --duplicate-at K     answer data frame K twice\n"
           "  --late-at K          answer data frame K after --late-ms MS (6000)\n"
           "  --short-at K         cut the reply to data frame K by one byte\n"
           "  --lying-at K         a wrong length field in the reply to data frame K\n"
           "  --refuse-login       refuse the login (state 0)\n"
           "  --login-as NAME:PW   refuse every other login (error value 2)\n"
           "  --unknown-user-error N  the error value for a login of a user id no part serves (1)\n"
           "  --no-pi-answer       leave the transport connect unanswered\n"
           "  --short-pi-answer    answer the transport connect without its last byte\n"
           "  --bad-login-answer   answer a login with a message whose length field lies\n"
           "  --silent-logout      leave a logout unanswered\n"
           "  --other-reference    answer data under another session reference\n"
           "  --refuse-writes      refuse every write\n") + ChargeUsage() +
           "LCR side (user id 4, link service 0x42):\n" + sim::lcr::LcrUsage();
    return usage.c_str();
}

// Asks the charge options first, then the names below, and last the LCR options, whose answer
// decides whether the switch is known. A switch matched below sets `bad` either way, so a good one
// clears it.
bool TakePabxOption(int argc, char **argv, int &i, PabxOptions &o, bool &bad)
{
    if (TakeChargeOption(argc, argv, i, o.charges, bad))
        return true;
    const std::string arg = argv[i];
    const char *v = nullptr;
    // Without a following argument i stays put and v stays null; the && chains below then stop
    // before reading v.
    auto value = [&] {
        if (i + 1 >= argc)
            return false;
        v = argv[++i];
        return true;
    };
    auto frame = [&](std::optional<std::size_t> &out) {
        std::size_t k = 0;
        if (!value() || !TakeSwitchNumber(v, k))
            return false;
        out = k;
        return true;
    };
    bool ok = true;
    // The comma expression stores the value only after the checks before it have passed; a refused
    // value leaves the option as it was.
    if (arg == "--pabx")
        ok = value() && (std::string(v) == "420" || std::string(v) == "390") && (o.firmware = v, true);
    else if (arg == "--pin")
        ok = value() && Digits(v, 6) && (o.accessPin = v, true);
    else if (arg == "--dump")
        ok = value() && *v && (o.dumpPath = v, true);
    else if (arg == "--quiet")
        o.logFrames = false;
    else if (arg == "--silent-at")
        ok = frame(o.faults.silentAtFrame);
    else if (arg == "--duplicate-at")
        ok = frame(o.faults.duplicateAtFrame);
    else if (arg == "--late-at")
        ok = frame(o.faults.lateAtFrame);
    else if (arg == "--late-ms") {
        std::size_t ms = 0;
        ok = value() && TakeSwitchNumber(v, ms) && (o.faults.lateMs = static_cast<int>(ms), true);
    } else if (arg == "--short-at")
        ok = frame(o.faults.shortAtFrame);
    else if (arg == "--lying-at")
        ok = frame(o.faults.lyingAtFrame);
    else if (arg == "--refuse-login")
        o.faults.refuseLogin = true;
    else if (arg == "--login-as")
        ok = value() && std::strchr(v, ':') && (o.faults.onlyLogin = std::string(v), true);
    else if (arg == "--unknown-user-error") {
        std::size_t error = 0;
        // The range is checked before the cast: 255 is taken, while 256 would otherwise wrap to 0.
        ok = value() && TakeSwitchNumber(v, error) && error <= 0xFF && (o.unknownUserError = std::uint8_t(error), true);
    } else if (arg == "--no-pi-answer")
        o.faults.noConnectAnswer = true;
    else if (arg == "--short-pi-answer")
        o.faults.shortConnectAnswer = true;
    else if (arg == "--bad-login-answer")
        o.faults.badLoginAnswer = true;
    else if (arg == "--silent-logout")
        o.faults.silentLogout = true;
    else if (arg == "--other-reference")
        o.faults.otherReference = true;
    else if (arg == "--refuse-writes")
        o.refuseWrites = true;
    else
        return sim::lcr::TakeLcrOption(argc, argv, i, o.lcr, bad);
    bad = !ok;
    return true;
}

PabxSetup::PabxSetup(const PabxOptions &options) : m_options(options)
{
    m_configuration.RegisterIn(m_parts);
    m_lcr.RegisterIn(m_parts);
    m_lcrLink.connectCode = LinkLcrConnectCode;
    m_link.Register(LinkConfigurationService, m_configurationPart);
    m_link.Register(LinkLcrService, m_lcrPart);
    m_link.Register(LinkChargeService, m_charges);
    m_parts.Register(ChargeUserId, m_charges);
    // With no firmware named the parts above stay registered, but no golden blocks are loaded and
    // the two link sessions get no fault switches.
    if (!Enabled())
        return;
    LoadGolden(m_store, m_options.firmware == "420" ? Firmware::V420 : Firmware::V390, m_options.accessPin);
    m_store.refuseWrites = m_options.refuseWrites;
    if (m_options.logFrames)
        m_store.onFrame = [](const Bytes &frame) {
            // Flushed line by line, since stdout to a pipe or file is block-buffered and a reader
            // would get the frames late.
            std::printf("frame %s\n", HexOf(frame).c_str());
            std::fflush(stdout);
        };
    Configure(m_configurationLink);
    Configure(m_lcrLink);
    if (m_options.logFrames)
        m_charges.onAcknowledge = [](const ChargePart::Acknowledge &ack) {
            std::printf("charge ack %02X %02X\n", unsigned(ack.sub), unsigned(ack.answer));
            std::fflush(stdout);
        };
}

void PabxSetup::Configure(SessionCore &core)
{
    core.faults = m_options.faults;
    core.unknownUserError = m_options.unknownUserError;
    // The callback keeps `this`, so the setup must outlive each session configured here, including
    // those NewConnection hands to its caller.
    core.onLogout = [this] {
        if (SaveStore() && !m_options.dumpPath.empty()) {
            std::printf("store saved\n");
            std::fflush(stdout);
        }
    };
}

std::unique_ptr<SessionCore> PabxSetup::NewConnection(std::uint8_t connectCode)
{
    auto core = std::make_unique<SessionCore>(m_parts);
    core->connectCode = connectCode;
    Configure(*core);
    return core;
}

// False means either that no dump is wanted or that writing failed; only a failure prints to
// stderr. It leaves an earlier dump as it was, because until the rename only the ".new" file is
// touched.
bool PabxSetup::SaveStore()
{
    if (m_options.dumpPath.empty())
        return false;
    // A reader never sees half a dump: the new one is written beside it and put in place.
    const std::string temporary = m_options.dumpPath + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        m_store.Dump(out);
        // Flushing brings errors of still buffered data into the stream's state before the check;
        // in the destructor they would go unnoticed. The block's end then closes the file ahead of
        // the rename.
        out.flush();
        if (!out) {
            ::unlink(temporary.c_str());
            std::fprintf(stderr, "pabxsim: cannot write %s\n", m_options.dumpPath.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), m_options.dumpPath.c_str()) != 0) {
        ::unlink(temporary.c_str());
        std::fprintf(stderr, "pabxsim: cannot write %s\n", m_options.dumpPath.c_str());
        return false;
    }
    return true;
}

} // namespace sim::pabx
