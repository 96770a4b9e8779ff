#pragma once
// The configuration program's character-filter fields: names and numbers of the PABX.

#include "ui/filtered_edit.h"

using ui::FilteredEdit;

// Names, display texts and the currency text: characters of the active PABX table.
class CEdit_Name : public FilteredEdit {
public:
    explicit CEdit_Name(QWidget *parent = nullptr);
};

// Numbers, PINs, counters and times: digits only.
class CEdit_Num : public FilteredEdit {
public:
    explicit CEdit_Num(QWidget *parent = nullptr);
};
