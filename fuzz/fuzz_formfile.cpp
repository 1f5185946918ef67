// The form file reader on any text: either EReadError naming the line (or saying the bytes
// are no form file at all), or a tree that writes back byte for byte; that, with every kept
// text dropped, is written in the canonical layout as text that reads back to the same
// objects and values; and that, with its values rewritten or properties removed, is written
// as text that reads back as edited.
#include "formfile/FormBinary.h"
#include "FormTreeChecks.h"
#include "FuzzCheck.h"
#include "rtl/SysUtils.h"

namespace {

// Drops what the tree kept of the file's bytes, so that everything is written anew.
void DropKeptText(TFormValue& value);

void DropKeptText(TFormProperty& prop)
{
    prop.DropLayout();
    DropKeptText(prop.Value);
}

void DropKeptText(TFormValue& value)
{
    if (value.Kind == TFormValueKind::vaList) {
        std::vector<TFormValue> list = value.List();
        for (TFormValue& element : list) DropKeptText(element);
        value = TFormValue::FromList(std::move(list));
        return;
    }
    value.Detach();
    value.CloseLeading() = {};
    for (TFormItem& item : value.Items()) {
        item.DropLayout();
        for (TFormProperty& prop : item.Properties) DropKeptText(prop);
    }
}

void DropKeptText(TFormObject& object)
{
    object.DropLayout();
    for (TFormProperty& prop : object.Properties()) DropKeptText(prop);
    for (auto& child : object.Children) DropKeptText(*child);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TFormFile file;
    // Binary streams are the formbinary target's.
    if (IsBinaryForm(text)) return 0;
    try {
        file = TFormFile::Parse(text);
    } catch (const EReadError& e) {
        FUZZ_CHECK(e.Message().starts_with(u"Line ") || e.Message().starts_with(u"Not a form file: "));
        return 0;
    }
    FUZZ_CHECK(file.Text() == text);

    // The canonical layout of the same tree must read back to the same objects and values.
    TFormFile rewritten = TFormFile::Parse(text);
    DropKeptText(rewritten.Root);
    const std::string canonical = FormObjectText(rewritten.Root, 0, file.LineBreak) + file.LineBreak;
    TFormFile again;
    try {
        again = TFormFile::Parse(canonical);
    } catch (const EReadError& e) {
        std::fprintf(stderr, "canonical text refused: %s\n%s\n", e.what(), canonical.c_str());
        FUZZ_CHECK(!"the canonical text of a tree reads back");
    }
    FUZZ_CHECK(SameObject(file.Root, again.Root));
    FUZZ_CHECK(again.Text() == canonical);
    // Made from the text now, the properties write the same text, and they go back to it.
    FUZZ_CHECK(file.Text() == text);
    FUZZ_CHECK(FoldsBack(file.Root));
    FUZZ_CHECK(file.Text() == text);

    // Edited trees read back as edited: nothing of the kept layout runs into what changed.
    for (void (*edit)(std::vector<TFormProperty>&) : {RewriteValues, RemoveFirstProperties}) {
        TFormFile edited = TFormFile::Parse(text);
        EditObjects(edited.Root, edit);
        std::string editedText;
        try {
            editedText = edited.Text();
        } catch (const EWriteError& e) {
            // Without a byte order mark the encoding is told from the bytes: an edit that would
            // make the rest read in another (taking away the only bytes that aren't UTF-8) is
            // refused.
            FUZZ_CHECK(e.Message().starts_with(u"Cannot write the form: its text would read back in "));
            continue;
        }
        try {
            TFormFile again = TFormFile::Parse(editedText);
            FUZZ_CHECK(SameObject(again.Root, edited.Root));
        } catch (const EReadError& e) {
            std::fprintf(stderr, "edited text refused: %s\n%s\n", e.what(), editedText.c_str());
            FUZZ_CHECK(!"the text of an edited tree reads back");
        }
    }
    return 0;
}
