/*
 * Reads the PABX's version reply by searching for fixed marks, and decides from it between binary
 * and text blocks. IsRefusedVersionReply comes first, because ReadVersionReply does not test for a
 * refusal itself. The result then goes to ModelMatches together with the model from the version
 * file.
 */
#include "download/protocol/version_reply.h"

#include "download/protocol/version_file.h"

namespace download {

namespace {

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Later rules overwrite earlier ones, so the operator's name wins over any other model found in
// the reply.
std::string ModelOf(std::string_view reply)
{
    std::string model;
    if (Contains(reply, "K97n"))
        model = "K97n";
    if (Contains(reply, "K53v"))
        model = "K53v";
    if (Contains(reply, "31/51")) {
        if (Contains(reply, "K31/51")) {
            model = "K31/51";
        } else {
            // From "Q31/51" up to the character before the blank in front of "(".
            const std::size_t from = reply.find("Q31/51");
            // A missing "Q31/51" is passed on as npos, which gives an empty model below. For
            // "Q31/51 S0 (x)" the parenthesis is 10 behind the start, and 10 - 1 = 9 characters
            // give "Q31/51 S0".
            const std::size_t paren = from == std::string_view::npos ? from : reply.find('(', from);
            model = paren == std::string_view::npos || paren == from ? std::string()
                                                                     : std::string(reply.substr(from, paren - 1 - from));
        }
    }
    if (const std::size_t at = reply.find(kOperatorModel); at != std::string_view::npos)
        model = std::string(reply.substr(at, 18));
    return model;
}

} // namespace

bool IsRefusedVersionReply(std::string_view reply)
{
    return reply.empty() || Contains(reply, "NOK") || Contains(reply, "invalid");
}

VersionReply ReadVersionReply(std::string_view rawReply)
{
    VersionReply result;
    // Drops the leading "OK" and the white space behind it.
    const std::string reply = CutLeft(rawReply, 2);
    result.model = ModelOf(reply);
    result.operatorModel = Contains(reply, kOperatorModel);
    if (const std::size_t oem = reply.find("OEM: "); oem != std::string::npos)
        result.oemVersion = reply.size() > oem + 6 ? reply.substr(oem + 6, 4) : std::string();
    else if (result.operatorModel)
        result.oemVersion = "0.90";

    std::string versionLine;
    if (const std::size_t v = reply.find('V'); v != std::string::npos) {
        const std::size_t lf = reply.find('\n', v + 1);
        // The count lf - v includes the LF; without one the rest of the reply is taken.
        versionLine = reply.substr(v + 1, lf == std::string::npos ? std::string::npos : lf - v);
    }
    result.version = versionLine.substr(0, 4);

    if (result.operatorModel) {
        result.binary = true;
        result.shownVersion = result.oemVersion;
    } else {
        // Compares the first character, not a number: "1.90" gives text blocks, "2.00" binary
        // ones.
        result.binary = !result.version.empty() && result.version[0] > '1';
        result.shownVersion = result.oemVersion.empty() ? result.version : result.oemVersion;
    }

    // The 8 covers "2.30 -- ". Cutting at the last blank then turns "15.03.99 \n" into "15.03.99".
    const std::string dateText = CutLeft(versionLine, 8);
    result.date = dateText.substr(0, dateText.rfind(' '));
    return result;
}

bool ModelMatches(std::string_view fileModel, const VersionReply &reply)
{
    // For the operator's PABX an empty file model falls through to the comparison and fails there.
    if (fileModel.empty() && !reply.operatorModel)
        return true;
    return fileModel == reply.model;
}

} // namespace download
