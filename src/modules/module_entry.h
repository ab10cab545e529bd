// The one function every optional module exports: its table for the
// version of the table the program expects, or null when it has none.
#pragma once

extern "C" const void* corvan_module_table(int version);
