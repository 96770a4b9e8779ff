// Every record whose section is missing from a document keeps its values and says so.

#include <gtest/gtest.h>

#include "data/records/aws.h"
#include "data/records/directories.h"
#include "data/records/end_point_int.h"
#include "data/records/global.h"
#include "data/records/lcr.h"
#include "data/records/number_records.h"
#include "data/records/ports.h"
#include "data/records/signal_contacts.h"
#include "data/records/tests/record_fixture.h"
#include "data/records/timer_variant.h"
#include "data/records/tln_lst.h"

using namespace records::testing;

namespace {

// Sets a field in one record of each listed class, reads a document that holds only a foreign
// section, and compares the records with copies taken before the read. Each record must answer 0
// and stay equal to its copy. A reader that filled in defaults for a missing section would wipe
// out the values set here.
TEST(MissingSection, EveryRecordKeepsItsValues)
{
    Caps caps;
    CData_Modul modul;
    modul.eModulType[0] = 4;
    CData_Port port(0, 5);
    port.ePortType = 4;
    CData_PortS0 s0(0, 3);
    s0.iPpLen = 3;
    CData_PortAb ab(0, 4);
    ab.fPayInfo = 1;
    CData_EndPointExtS0 number(0, 3, 1, 1);
    number.sMsnExt = "4711";
    CData_EndPointInt subscriber(0, 4, 0, "40");
    subscriber.fKeyPad = 1;
    CData_TlnLst team(CData_TlnLst::kKindTeam, 0, 1, 0);
    team.iTimerCall = 25;
    CData_SignalIn in(1);
    // iTimerCall starts at 60 and iTimerSwitch at 3, so 30 and 9 would show a reset to the
    // defaults.
    in.iTimerCall = 30;
    CData_SignalOut out(2);
    out.iTimerSwitch = 9;
    CData_TimerVariant day(0, 1);
    day.iHour[0] = 7;
    CData_DialFilterDeny deny(1);
    deny.sMsnExt = "0190";
    CData_LcrExcept except(2);
    except.sMsnExt = "0800";
    CData_DialInd dial(3);
    dial.sMsnExt = "030";
    CData_DirectCall call(4);
    call.fActiv = 1;
    CData_Aws aws(0);
    aws.eAwsType = 2;
    CData_DialName name(5);
    name.sName = "Anna";
    CData_DialNameGlobal book;
    book.sMsnLocal = "030";
    CData_Display text(6);
    text.sText = "Hallo";
    CData_DisplayGlobal set;
    set.sCharSet = "abc";
    CData_Global global;
    global.iTimerAws = 40;
    CData_LcrGlobal lcr;
    lcr.fLcrCallByCall = 1;
    CData_LcrCarrier carrier(7);
    carrier.sMsn = "01019";

    // The list only points at the locals above; the deep copies below are owned by their
    // unique_ptr.
    const std::vector<CData *> records = {&modul, &port, &s0, &ab, &number, &subscriber, &team, &in,
                                          &out, &day, &deny, &except, &dial, &call, &aws, &name,
                                          &book, &text, &set, &global, &lcr, &carrier};
    std::vector<std::unique_ptr<CData>> before;
    // The copies must be taken after the values are set and before the read, or the comparison
    // would prove nothing.
    for (CData *record : records)
        before.push_back(record->NewDeepCopy());
    // The foreign section has an sName key, a field that CData_DialName also has, so a lookup by
    // key without the section name would be noticed.
    const std::vector<int> answers = ReadDocument("\r\n[Other_00000000]\r\nsName=x\r\n", records);
    // This must stop the test on a mismatch, because the loop uses one index for all three lists.
    ASSERT_EQ(answers.size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(answers[i], 0) << records[i]->GetName();
        EXPECT_TRUE(*records[i] == *before[i]) << records[i]->GetName();
    }
}

} // namespace
