#pragma once
// What the dialog tests share: a configuration under its own edition context, a
// scripted prompter, and the check of a dialog's controls against a table.

#include <cstdint>
#include <memory>
#include <span>

#include <gtest/gtest.h>

#include "config/editors/control_form.h"
#include "data/all/cdata_all.h"
#include "data/edition_context.h"
#include "ui/prompter.h"

namespace dialogs::test {

class DialogTest : public ::testing::Test {
protected:
    DialogTest();
    // The configuration, made on first use so that a test can set capabilities first.
    CData_All &Data();
    template <class Record>
    Record &RecordAt(std::uint32_t id)
    {
        auto *record = dynamic_cast<Record *>(Data().GetData(id));
        if (!record)
            throw std::runtime_error("no such record");
        return *record;
    }
    // The internal subscribers get these numbers in list order, the others none.
    void Subscribers(std::initializer_list<const char *> numbers);
    // Both door intercoms on their base-board a/b ports, with their bell lists, signal
    // inputs and switch contacts.
    void DoorIntercoms();

    EditionContext context;
    ScopedEditionContext scope{context};
    ui::ScriptedPrompter prompter;

private:
    std::unique_ptr<CData_All> m_data;
};

// One control of a dialog's template: its id, text and limit (characters of an edit,
// maximum of a spin field; 0 for none).
struct ControlRow {
    int id;
    const char *text;
    int limit = 0;
};
void ExpectControls(const editors::ControlForm &form, std::span<const ControlRow> rows);

} // namespace dialogs::test
