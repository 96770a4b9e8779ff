#pragma once
// Makes the list pages known to the editor factory.

void RegisterListPages();
