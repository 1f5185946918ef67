// How well text is measured against what the author's machine measured: a label that sizes
// itself to its caption stores the width and height its platform gave the text, so every
// such label of a folder of .dfm and .lfm files is a sample of the author's fonts. For each
// face and size it prints how many labels our text matches within 0, 1 and 2 pixels, and the
// mean difference (ours less the file's); --show lists the labels of the fonts whose names
// begin with PREFIX that ours doesn't match. --lfm-font draws the .lfm forms that give no font
// in NAME at SIZE points instead of the platform's default, to compare candidates for it.
//
//   qev_font_fit [--show PREFIX] [--lfm-font NAME SIZE] DIR|FILE…
#include "FormDocument.h"
#include "vcl/ControlDrawing.h"
#include "vcl/Controls.h"
#include "vcl/FontRenderer.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <filesystem>
#include <map>
#include <string>

namespace {

struct TFit {
    int Labels = 0, Exact = 0, WithinOne = 0, WithinTwo = 0, HeightExact = 0;
    long Difference = 0;
};

bool SaysFalse(const TFormObject* node, StringView name)
{
    const TFormProperty* property = node ? node->FindProperty(name) : nullptr;
    return property && SameText(Utf8ToString(property->Value.Text()), u"False");
}

bool SaysTrue(const TFormObject* node, StringView name)
{
    const TFormProperty* property = node ? node->FindProperty(name) : nullptr;
    return property && SameText(Utf8ToString(property->Value.Text()), u"True");
}

struct TOptions {
    const char* Show = nullptr;
    const char* LfmFontName = nullptr;
    int LfmFontSize = 0;
};

void Measure(const std::string& file, const TOptions& options, std::map<std::string, TFit>& fits)
{
    std::unique_ptr<TFormDocument> document;
    try {
        document = TFormDocument::Open(file);
    } catch (const Exception& error) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), StringToUtf8(error.Message()).c_str());
        return;
    }
    // An inherited form's fonts are its ancestor's, which another file gives.
    if (document->Tree().Root.Kind != TFormObjectKind::okObject) return;
    TComponent* root = document->Root();
    auto* form = Is<TCustomForm>(root);
    if (options.LfmFontName && form && file.ends_with(".lfm") && !document->Tree().Root.FindProperty(u"Font.Name") &&
        !document->Tree().Root.FindProperty(u"Font.Height")) {
        form->Font()->SetName(Utf8ToString(options.LfmFontName));
        form->Font()->SetSize(options.LfmFontSize);
    }
    for (int i = 0; i < root->ComponentCount(); ++i) {
        auto* label = Is<TLabel>(root->Components(i));
        if (!label || label->WordWrap()) continue;
        const TFormObject* node = document->NodeOf(label);
        if (SaysFalse(node, u"AutoSize") || SaysTrue(node, u"WordWrap")) continue;
        // A label that its parent's layout sizes stores the size it was given, not its text's.
        const TFormObject* parent = label->Parent() ? document->NodeOf(label->Parent()) : nullptr;
        if (node && (node->FindProperty(u"Align") || node->FindProperty(u"AnchorSideRight.Control") ||
                     node->FindProperty(u"AnchorSideBottom.Control")))
            continue;
        if (parent && parent->FindProperty(u"ChildSizing.Layout")) continue;
        String caption = ShownCaption(label->Caption());
        if (caption.empty() || caption.find(u'\n') != String::npos || caption.find(u'\r') != String::npos) continue;
        const TFont& font = *label->Font();
        char key[160];
        std::snprintf(key, sizeof key, "%s %d%s%s", StringToUtf8(font.Name()).c_str(), font.Size(),
                      font.Style() & FontStyleBit(TFontStyle::fsBold) ? " bold" : "",
                      font.Style() & FontStyleBit(TFontStyle::fsItalic) ? " italic" : "");
        TFit& fit = fits[key];
        int difference = FontTextWidth(font, caption) - label->Width();
        ++fit.Labels;
        fit.Exact += difference == 0;
        fit.WithinOne += std::abs(difference) <= 1;
        fit.WithinTwo += std::abs(difference) <= 2;
        fit.HeightExact += FontTextHeight(font) == label->Height();
        fit.Difference += difference;
        if (options.Show && difference != 0 && std::string_view(key).starts_with(options.Show))
            std::printf( "%+d %s w=%d h=%d '%s' %s\n", difference, key, label->Width(), label->Height(), StringToUtf8(caption).c_str(), file.c_str() + file.rfind('/') + 1);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    RegisterVclClasses();
    std::map<std::string, TFit> fits;
    TOptions options;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--show" && i + 1 < argc) {
            options.Show = argv[++i];
            continue;
        }
        if (std::string_view(argv[i]) == "--lfm-font" && i + 2 < argc) {
            options.LfmFontName = argv[++i];
            options.LfmFontSize = std::atoi(argv[++i]);
            continue;
        }
        std::filesystem::path path = argv[i];
        if (!std::filesystem::is_directory(path)) {
            Measure(path.string(), options, fits);
            continue;
        }
        for (const auto& entry : std::filesystem::directory_iterator(path))
            if (entry.path().extension() == ".dfm" || entry.path().extension() == ".lfm") Measure(entry.path().string(), options, fits);
    }
    TFit all;
    std::printf("%-32s %6s %6s %6s %6s %8s %7s\n", "font", "labels", "=", "±1", "±2", "mean", "height=");
    for (const auto& [key, fit] : fits) {
        std::printf("%-32s %6d %6d %6d %6d %8.2f %7d\n", key.c_str(), fit.Labels, fit.Exact, fit.WithinOne,
                    fit.WithinTwo, double(fit.Difference) / fit.Labels, fit.HeightExact);
        all.Labels += fit.Labels, all.Exact += fit.Exact, all.WithinOne += fit.WithinOne;
        all.WithinTwo += fit.WithinTwo, all.Difference += fit.Difference, all.HeightExact += fit.HeightExact;
    }
    std::printf("%-32s %6d %6d %6d %6d %8.2f %7d\n", "all", all.Labels, all.Exact, all.WithinOne, all.WithinTwo,
                all.Labels ? double(all.Difference) / all.Labels : 0.0, all.HeightExact);
}
