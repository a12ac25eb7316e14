#pragma once

// The result of nearly every engine operation. Callers test only for zero and pass any other value up
// unchanged; a few subsystems return further small positive values for outcomes of their own.
enum TWResultEnum : int {
    TW_OK = 0,
    TW_FAIL = 1,
};

#define TW_FAILED(r) ((r) != TW_OK)
#define TW_SUCCEEDED(r) ((r) == TW_OK)
