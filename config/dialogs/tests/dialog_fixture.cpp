/*
 * Prepares configurations for the dialog tests and compares a finished form with a table of
 * expected controls. Data builds the configuration on demand, and Subscribers and DoorIntercoms go
 * through it, so capabilities in the context have to be set before the first of these calls.
 */
#include "config/dialogs/tests/dialog_fixture.h"

#include <QLineEdit>

#include "config/controls/spin_num.h"
#include "data/object_id.h"
#include "data/records/end_point_int.h"
#include "data/records/ports.h"
#include "ui/tests/qt_app.h"

namespace dialogs::test {

DialogTest::DialogTest()
{
    TestApp();
}

CData_All &DialogTest::Data()
{
    if (!m_data)
        m_data = std::make_unique<CData_All>();
    return *m_data;
}

void DialogTest::Subscribers(std::initializer_list<const char *> numbers)
{
    auto next = numbers.begin();
    CData_LstData &list = Data().EndPointsInt();
    // Subscribers beyond the given numbers are cleared: with "10" and "11", the third and later
    // ones end up empty.
    for (CData *item = list.GetFirst(); item; item = list.GetNext())
        if (auto *subscriber = dynamic_cast<CData_EndPointInt *>(item))
            subscriber->sMsnInt = next != numbers.end() ? *next++ : "";
    ASSERT_EQ(next, numbers.end()) << "not enough subscribers";
}

void DialogTest::DoorIntercoms()
{
    for (int port : {context.props.m_iPortTfe1, context.props.m_iPortTfe2})
        RecordAt<CData_PortAb>(ObjectId::Make(ObjType::PortAb, 0, port, 0)).ePortAbType = 7;
    Data().Update_EndPointToTfeSignal();
}

void ExpectControls(const editors::ControlForm &form, std::span<const ControlRow> rows)
{
    for (const ControlRow &row : rows) {
        SCOPED_TRACE(row.text);
        QWidget *control = form.Control(row.id);
        // A missing control ends this function but not the calling test.
        ASSERT_NE(control, nullptr) << row.id;
        EXPECT_EQ(form.Caption(row.id), row.text);
        // A spin field is compared with whatever the row gives, even 0, while an edit with limit 0
        // is skipped.
        if (auto *spin = dynamic_cast<CSpinButtonCtrl_Num *>(control))
            EXPECT_EQ(spin->maximum(), row.limit);
        else if (auto *edit = dynamic_cast<QLineEdit *>(control); edit && row.limit > 0) {
            EXPECT_EQ(edit->maxLength(), row.limit);
        }
    }
}

} // namespace dialogs::test
