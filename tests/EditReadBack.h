// What tests of an edited form expect of its save: that it reads back as edited, or that it is
// refused, saying why, with nothing written.
#pragma once

#include "formfile/FormFile.h"
#include "rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <string>

// File written and read back as it is, when Refused is empty; else its write refused with the
// message Refused.
inline void ExpectReadsBackOrRefused(const TFormFile& file, const std::u16string& refused)
{
    try {
        const TFormFile back = TFormFile::Parse(file.Text());
        EXPECT_TRUE(refused.empty()) << "written";
        EXPECT_TRUE(SameFormObjects(back.Root, file.Root));
    } catch (const EWriteError& e) {
        EXPECT_EQ(e.Message(), refused);
    }
}
