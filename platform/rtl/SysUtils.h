// Exceptions and the text conversions of the run-time library.
#pragma once

#include "rtl/System.h"

#include <exception>

// The root of the platform's exceptions. Message is the text a person reads; what() gives
// it in UTF-8 for the terminal.
class Exception : public std::exception {
public:
    explicit Exception(String message);
    const String& Message() const { return FMessage; }
    const char* what() const noexcept override { return FUtf8.c_str(); }

private:
    String FMessage;
    std::string FUtf8;
};

#define QEV_EXCEPTION(Name, Base)          \
    class Name : public Base {             \
    public:                                \
        using Base::Base;                  \
    };

QEV_EXCEPTION(EConvertError, Exception)
QEV_EXCEPTION(EInvalidCast, Exception)
QEV_EXCEPTION(EInvalidOp, Exception)
QEV_EXCEPTION(EAbstractError, Exception)
QEV_EXCEPTION(EListError, Exception)
QEV_EXCEPTION(EStringListError, Exception)
QEV_EXCEPTION(EComponentError, Exception)
QEV_EXCEPTION(EPropertyError, Exception)
QEV_EXCEPTION(EClassNotFound, Exception)
QEV_EXCEPTION(EInvalidOperation, Exception)
QEV_EXCEPTION(EInOutError, Exception)
QEV_EXCEPTION(EFilerError, Exception)
QEV_EXCEPTION(EReadError, EFilerError)
QEV_EXCEPTION(EWriteError, EFilerError)
QEV_EXCEPTION(EFOpenError, EFilerError)
QEV_EXCEPTION(EFCreateError, EFilerError)
QEV_EXCEPTION(EPackageError, Exception)

// Optional leading spaces, an optional sign, an optional hexadecimal prefix ("$", "0x",
// "0X", "x", "X"), then digits and nothing else. Decimal must fit 32 bits; hexadecimal
// takes up to eight digits as the 32-bit pattern. Otherwise EConvertError
// "'TEXT' is not a valid integer value".
int32_t StrToInt(StringView text);
bool TryStrToInt(StringView text, int32_t& value);
// The same for 64 bits (hexadecimal: up to sixteen digits).
int64_t StrToInt64(StringView text);
bool TryStrToInt64(StringView text, int64_t& value);
String IntToStr(int64_t value);
// Upper-case hexadecimal digits, at least Digits of them; negatives as their 32-bit pattern.
String IntToHex(int32_t value, int digits);
// Ordinal comparison with the ASCII letters folded to one case; 0 when equal.
int CompareText(StringView a, StringView b);
bool SameText(StringView a, StringView b);
String UpperCase(StringView s);
String Trim(StringView s);
// The text of the exception in flight, for hosts that report errors.
String ExceptionMessage(const std::exception& e);
