/*
 * Drives the direct-call and call-forwarding dialogs the way a user would: set controls, press a
 * button, then look at the dialog, the prompter and the records. The direct-call test walks
 * through two refusals to a successful save; the forwarding tests cover the transfer button and
 * the box that a system access forces on. Messages go to the scripted prompter, where the tests
 * can count and read them.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "config/dialogs/aws_dialog.h"
#include "config/dialogs/direct_call_dialog.h"
#include "config/dialogs/tests/dialog_fixture.h"
#include "data/object_id.h"
#include "data/records/aws.h"
#include "data/records/end_points.h"
#include "data/records/number_records.h"
#include "data/records/ports.h"
#include "ui/tests/picture.h"

namespace dialogs::test {
namespace {

using D = DirectCallLogic;
using A = AwsLogic;

constexpr std::uint32_t kDirectCall = 0x1B000002;

TEST_F(DialogTest, DirectCallSavesAndNeedsBothNumbersWhenUsed)
{
    Subscribers({"10", "11", "12"});
    auto &entry = RecordAt<CData_DirectCall>(kDirectCall);
    RecordAt<CData_DirectCall>(0x1B000000).sMsnInt = "10"; // taken by another direct call
    CDlg_DirectCall dialog(Data(), entry, "02", nullptr, &prompter);
    editors::ControlForm &form = dialog.Form();
    const ControlRow rows[] = {{D::kActiv, "Direktruf benutzen"},
                               {D::kMsnInt, "Interne Rufnummer"},
                               {D::kMsnExt, "Zielrufnummer", 20}};
    ExpectControls(form, rows);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Direktruf : 02"));
    // findText gives -1 when there is no such row, so a number used by another direct call must
    // not be offered.
    EXPECT_EQ(form.Combo(D::kMsnInt)->findText(QStringLiteral("10")), -1);
    SavePicture(dialog, "CDlg_DirectCall");

    dialog.show();
    form.ControlAs<QCheckBox>(D::kActiv)->setChecked(true);
    form.Combo(D::kMsnInt)->setCurrentText(QStringLiteral("12"));
    dialog.accept();
    // The internal number is set and the external one is empty, so accept has to refuse and leave
    // the dialog open.
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(prompter.Asked().size(), 1u);
    EXPECT_EQ(prompter.Asked()[0].text, "Interne und Externe Rufnummer müssen vorhanden sein!");
    EXPECT_EQ(prompter.Asked()[0].severity, ui::Severity::Warning);
    // Reading controlId needs an error to be present, so this line relies on Save refusing again.
    EXPECT_EQ(dialog.Logic().Save()->controlId, D::kMsnExt); // where the cursor goes
    EXPECT_EQ(entry.fActiv, 1); // the record already holds what was typed
    EXPECT_EQ(entry.sMsnInt, "12");

    // Now the other half is missing: row 0 leaves the internal number blank, while the external
    // one is filled.
    form.Combo(D::kMsnInt)->setCurrentIndex(0);
    form.ControlAs<QLineEdit>(D::kMsnExt)->setText(QStringLiteral("0301"));
    dialog.accept();
    EXPECT_EQ(prompter.Asked().size(), 2u);
    // Save is called on the logic, which sees only stored values, so the controls are taken first.
    form.Store();
    EXPECT_EQ(dialog.Logic().Save()->controlId, D::kMsnInt);

    form.Combo(D::kMsnInt)->setCurrentText(QStringLiteral("11"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(entry.sMsnInt, "11");
    EXPECT_EQ(entry.sMsnExt, "0301");

    // An unused entry may stay empty.
    CDlg_DirectCall unused(Data(), RecordAt<CData_DirectCall>(0x1B000003), "", nullptr, &prompter);
    unused.accept();
    EXPECT_EQ(unused.result(), QDialog::Accepted);
}

constexpr ControlRow kAwsControls[] = {
    {A::kServiceBox, "Dienste"}, {A::kAllServices, "Alle Dienste"}, {A::kAllServices + 1, "Fernsprechen"},
    {A::kAllServices + 2, "Telefax Gruppe 2/3/4"}, {A::kAllServices + 3, "Datenübertragung"},
    {A::kAllServices + 4, "Speech"}, {A::kAllServices + 5, "Audio 3k1Hz"},
    {A::kAllServices + 6, "Telephonie 3k1Hz"}, {A::kAllServices + 7, "Telefax Gruppe 2/3"},
    {A::kAllServices + 8, "Telefax Gruppe 4"},
    {A::kTypeBox, "Variante"}, {A::kImmediately, "sofort"}, {A::kAfterTime, "nach Zeit"},
    {A::kWhenBusy, "nach Besetzt"},
    {A::kMsnExt, "Zielrufnummer", 20}, {A::kDelete, "Löschen"}, {A::kCompletePort, "Alle MSN's"},
    {A::kSend, "Senden"},
};

class AwsTest : public DialogTest {
protected:
    // An external number of the first S0 port that has numbers, and that port.
    CData_EndPointExtS0 &Number()
    {
        // The cast gives null for an empty list as well as for another record type.
        auto *number = dynamic_cast<CData_EndPointExtS0 *>(Data().EndPoints().GetFirst());
        if (!number)
            throw std::runtime_error("no external number");
        return *number;
    }
    CData_PortS0 &PortOf(const CData &number)
    {
        // A number's id carries the two indexes of its port, so the port's id is made from those
        // and leaves out the third.
        const std::uint32_t id = number.GetId();
        return RecordAt<CData_PortS0>(ObjectId::Make(ObjType::PortS0, ObjectId::IndexA(id), ObjectId::IndexB(id)));
    }
};

TEST_F(AwsTest, SendTakesTheControlsStartsTheTransferAndStaysOpen)
{
    CData_EndPointExtS0 &number = Number();
    PortOf(number).ePortType = 1; // point-to-multipoint: the order may name one number
    int sends = 0;
    CData_Aws seen(0);
    CDlg_Aws dialog(Data(), ObjectId::AwsOf(number.GetId()), "MSN 3", nullptr,
                    [&] {
                        ++sends;
                        // Copying the order inside the callback shows what it held when the
                        // transfer started, which proves that the controls had been taken by then.
                        seen = Data().Aws();
                    },
                    &prompter);
    editors::ControlForm &form = dialog.Form();
    ExpectControls(form, kAwsControls);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Anrufweiterschaltung  : MSN 3"));
    EXPECT_TRUE(form.Control(A::kCompletePort)->isEnabled());

    dialog.show();
    form.ControlAs<QRadioButton>(A::kAllServices + 7)->setChecked(true);
    form.ControlAs<QRadioButton>(A::kWhenBusy)->setChecked(true);
    form.ControlAs<QLineEdit>(A::kMsnExt)->setText(QStringLiteral("0171234"));
    form.ControlAs<QCheckBox>(A::kCompletePort)->setChecked(false);
    SavePicture(dialog, "CDlg_Aws");
    form.ControlAs<QPushButton>(A::kSend)->click();

    EXPECT_EQ(sends, 1);
    EXPECT_TRUE(dialog.isVisible());
    // The service is the button's offset from kAllServices, here 7; "nach Besetzt" is the third of
    // three types counted from 0, hence 2 below.
    EXPECT_EQ(seen.eAwsService, 7);
    EXPECT_EQ(seen.eAwsType, 2);
    EXPECT_EQ(seen.sMsnExt, "0171234");
    EXPECT_EQ(seen.fCompletePort, 0);
    EXPECT_EQ(ObjectId::Entry(seen.GetId()), ObjectId::Entry(number.GetId())); // aimed at the number

    // The order goes out as the number's: module, port and index in bytes 3-5.
    std::array<std::uint8_t, 29> block{};
    // Fatal on a wrong length, since the byte checks below make sense only for a completely
    // written block.
    ASSERT_EQ(Data().Aws().MoveBlock(2, block, 0), 29);
    EXPECT_EQ(block[3], ObjectId::IndexA(number.GetId()));
    EXPECT_EQ(block[4], ObjectId::IndexB(number.GetId()));
    EXPECT_EQ(block[5], ObjectId::IndexC(number.GetId()));

    dialog.reject(); // Cancel keeps what "Senden" took
    EXPECT_EQ(Data().Aws().sMsnExt, "0171234");
}

TEST_F(AwsTest, AllNumbersIsForcedOnForASystemAccess)
{
    CData_EndPointExtS0 &number = Number();
    PortOf(number).ePortType = 2;
    // Cleared first so that the ticked box can only come from the dialog's own rule for this port
    // type.
    Data().Aws().fCompletePort = 0;
    CDlg_Aws dialog(Data(), ObjectId::AwsOf(number.GetId()), "", nullptr, {}, &prompter);
    auto *all = dialog.Form().ControlAs<QCheckBox>(A::kCompletePort);
    EXPECT_TRUE(all->isChecked());
    EXPECT_FALSE(all->isEnabled());
    // Accepting without touching a control shows that the forced value is stored although its box
    // is disabled.
    dialog.accept();
    EXPECT_EQ(Data().Aws().fCompletePort, 1);
}

} // namespace
} // namespace dialogs::test
