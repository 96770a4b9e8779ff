#pragma once
// What the simulated PABX does on the line, and the faults it can be told to make.

#include <string>

namespace sim::line {

struct LineOptions {
    std::string answerLine = "CTI 9600";  // sent as CR LF, the line, CR LF
    bool neverAnswer = false;
    int answerDelayMs = 0;       // answer the service request late
    bool startLinkItself = false;  // send U-START right after the answer
    int dropAcks = 0;            // leave out this many acknowledgements
    int corruptFrames = 0;       // spoil the check of this many I frames
    int outOfSequence = 0;       // send this many I frames with a wrong N(S) first
    int retransmitMs = 700;      // resend an unacknowledged I frame after this
    int initialRate = 9600;      // the rate before the answer names one
    bool pace = false;           // delay sending and receiving by the bytes' wire time
};

} // namespace sim::line
