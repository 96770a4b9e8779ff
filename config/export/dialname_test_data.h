#pragma once
// Fills the phone book with test entries: up to its 1000 entries, entry n named by two
// letters and "TestName" with n, its number n in four digits and twenty zeros; then
// sorted by name.

class CData_All;

void FillDialNameTestData(CData_All &data);
