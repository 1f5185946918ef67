/*
 * Checks the text a date-time picker shows for a table of dates, times, kinds and formats. A fresh
 * picker takes the five inputs of a case through its setters, and Text() is then compared with the
 * wanted string. Dates are day counts from 12/30/1899, with the time of day as the fraction.
 */
#include "vcl/ComCtrls.h"

#include <gtest/gtest.h>

#include <limits>

TEST(DateTimePicker, ShowsItsDayFromDateAndItsTimeFromTimeAsKindAndFormatSay)
{
    struct TCase {
        // The sign belongs to the day alone: -1.25 is day -1, 12/29/1899, plus a quarter of a day,
        // 6:00 AM. Seconds are cut, not rounded: 0.999999 of a day is 86399.91 seconds and shows
        // as 23:59:59.
        long double Date, Time;
        TDateTimeKind Kind;
        TDTDateFormat DateFormat;
        // Empty leaves the text to Kind and DateFormat. Otherwise the format decides, so a dtkDate
        // picker can show hours too.
        const char16_t* Format;
        const char16_t* Shown;
    };
    constexpr auto Date = TDateTimeKind::dtkDate, Time = TDateTimeKind::dtkTime, Both = TDateTimeKind::dtkDateTime;
    constexpr auto Short = TDTDateFormat::dfShort, Long = TDTDateFormat::dfLong;
    // 40273 is Monday 5 April 2010; 0.5473370486 of a day is 13:08:09.92.
    const TCase cases[] = {
        {40273, 0.547337048607005300L, Date, Short, u"", u"4/5/2010"},
        {40273, 0.547337048607005300L, Date, Long, u"", u"Monday, April 5, 2010"},
        {40273, 0.547337048607005300L, Time, Short, u"", u"1:08:09 PM"},
        {40273, 0.547337048607005300L, Both, Short, u"", u"4/5/2010 1:08:09 PM"},
        // Each property may hold a whole moment: the picker takes its own part of each.
        {42425.4240267014L, 42425.4240267014L, Both, Short, u"", u"2/25/2016 10:10:35 AM"},
        {0, 0, Date, Short, u"", u"12/30/1899"},
        {-1.25L, -1.25L, Both, Short, u"", u"12/29/1899 6:00:00 AM"},
        {36526, 0.999999L, Time, Short, u"HH:mm:ss t", u"23:59:59 P"},
        {40273, 0.5L, Date, Short, u"dd MMM yy 'at' h o''clock tt", u"05 Apr 10 at 12 o'clock PM"},
        {40273, 0, Date, Long, u"ddd d/M/yyyy hh:m", u"Mon 5/4/2010 12:0"},
        {-693593, 0, Date, Short, u"", u"1/1/1"},
        {2958465, 0, Date, Long, u"", u"Friday, December 31, 9999"},
        // Beyond the years 1 … 9999 there is nothing to show.
        {-693594, 0, Date, Short, u"", u""},
        {1e30L, 0, Date, Short, u"", u""},
        {40273, std::numeric_limits<long double>::quiet_NaN(), Date, Short, u"", u""},
    };
    for (const TCase& c : cases) {
        TDateTimePicker picker;
        picker.SetDate(c.Date);
        picker.SetTime(c.Time);
        picker.SetKind(c.Kind);
        picker.SetDateFormat(c.DateFormat);
        picker.SetFormat(c.Format);
        // Compared as UTF-8 so that a failure prints readably; the long doubles are narrowed for
        // the message alone.
        EXPECT_EQ(StringToUtf8(picker.Text()), StringToUtf8(c.Shown)) << double(c.Date) << " " << double(c.Time);
    }
}
