#!/usr/bin/env python3
"""Writes bench/README.md from a Google Benchmark JSON file: the machine, every figure
(median of the repetitions), the ratio of each of our measurements to its peers, and the
targets met or missed. bench/analysis.md, written by hand after a run, explains the
figures and is appended."""
import json
import os
import sys

# Each section: our benchmark, its peers, and the target as a test on the figures (in ns).
SECTIONS = [
    ("Hue/saturation field paint (40,000 conversions and pixel writes)",
     "BM_FieldPaint", ["BM_Peer_PlainLongDoubleFill", "BM_Peer_PlainLongDoubleFillSSE3", "BM_Peer_QtFromHsvFFill", "BM_Peer_MemcpyField"],
     "at least 6 times ahead of the Qt fill, pixels bit-identical to the plain fill",
     lambda t: t["BM_Peer_QtFromHsvFFill"] / t["BM_FieldPaint"] >= 6),
    ("One drag step on the field (hue, saturation, marker, picked colour, three edits)",
     "BM_DragStep", [], "under 20 microseconds", lambda t: t["BM_DragStep"] < 20e3),
    ("One typed key in the red edit", "BM_TypeKeyInRedEdit", [], None, None),
    ("Dialog created, every control painted once, freed, headless (form resource read included); "
     "peer: a QColorDialog made, rendered hidden (grab) and destroyed",
     "BM_DialogCreateFirstPaint", ["BM_Peer_QColorDialogRenderHidden"],
     "no slower than a QColorDialog rendered hidden",
     lambda t: t["BM_DialogCreateFirstPaint"] <= t["BM_Peer_QColorDialogRenderHidden"]),
    ("Dialog created and freed, nothing painted (form resource read included); peer: a QColorDialog made and destroyed",
     "BM_DialogCreateDestroy", ["BM_Peer_QColorDialogConstruct"], "no slower than a QColorDialog made and destroyed",
     lambda t: t["BM_DialogCreateDestroy"] <= t["BM_Peer_QColorDialogConstruct"]),
    ("Our dialog's Qt window shown and grabbed, warm (processor time of all threads)",
     "BM_DialogQtShowGrab/process_time", ["BM_Peer_QColorDialogShowGrab/process_time"], "no slower than a QColorDialog",
     lambda t: t["BM_DialogQtShowGrab/process_time"] <= t["BM_Peer_QColorDialogShowGrab/process_time"]),
    ("One drag step on the field of our dialog's Qt window, repainted and flushed; peers: a minimal Qt picker "
     "repainting the same (paints_per_step, pixels_per_step in results.json), and a QColorDialog's own drag step",
     "BM_DialogQtDragStep", ["BM_Peer_QtPickerDragStep", "BM_Peer_QColorDialogDragStep"],
     "no slower than the minimal Qt picker",
     lambda t: t["BM_DialogQtDragStep"] <= t["BM_Peer_QtPickerDragStep"]),
    ("SetSelectedIdentifier with a web name", "BM_SetSelectedIdentifierWebName", [], None, None),
    ("SetSelectedIdentifier with a number", "BM_SetSelectedIdentifierNumber", [], None, None),
    ("Colour editor GetValues", "BM_ColorEditorGetValues", [], None, None),
    ("Colour editor ListDrawValue of every listed value",
     "BM_ColorEditorListDrawValue", ["BM_Peer_HostColorPropertyListDrawValue", "BM_Peer_QtListDrawValue"],
     "no slower than Qt drawing the same items",
     lambda t: t["BM_ColorEditorListDrawValue"] <= t["BM_Peer_QtListDrawValue"]),
    ("Package load, Register and unload", "BM_PackageLoadRegisterUnload", [], None, None),
    ("Package identity read from the file (nothing loaded)", "BM_PackageIdentity", ["BM_Peer_DlopenDlsym"],
     "faster than the system's loader opening the module",
     lambda t: t["BM_PackageIdentity"] < t["BM_Peer_DlopenDlsym"]),
    ("Design surface: a form of 60 standard controls drawn (one drag step)",
     "BM_SurfacePaintForm", ["BM_Peer_QtWidgetsGrab"], "under 16 ms (a frame at 60 Hz)",
     lambda t: t["BM_SurfacePaintForm"] < 16e6),
    ("Form files of the corpus (194 files) read into trees and written back unchanged (values checked, none decoded)",
     "BM_FormFileCorpusReadWrite", ["BM_Peer_PlainTokenizerCorpus"], "within 4 times of a plain tokenizer",
     lambda t: t["BM_FormFileCorpusReadWrite"] / t["BM_Peer_PlainTokenizerCorpus"] <= 4),
    ("Form files of the corpus converted to binary form streams, every value decoded "
     "(same_output in results.json: files whose stream is Free Pascal's byte for byte)",
     "BM_FormFileCorpusDecodeAll", ["BM_Peer_FpcObjectTextToBinary/manual_time"],
     "at least 2 times ahead of Free Pascal's ObjectTextToBinary",
     lambda t: t["BM_Peer_FpcObjectTextToBinary/manual_time"] / t["BM_FormFileCorpusDecodeAll"] >= 2),
    ("Binary form files of the corpus (its 194 text forms converted) read into trees, every object's properties made",
     "BM_FormFileCorpusReadBinary", ["BM_Peer_FormFileCorpusReadText"],
     "no more per object than reading the same forms as text",
     lambda t: t["BM_FormFileCorpusReadBinary"] <= t["BM_Peer_FormFileCorpusReadText"]),
    ("Binary form files of the corpus converted to text",
     "BM_FormFileCorpusBinaryToText", ["BM_Peer_FpcObjectResourceToText/manual_time"],
     "no slower than Free Pascal's ObjectResourceToText",
     lambda t: t["BM_FormFileCorpusBinaryToText"] <= t["BM_Peer_FpcObjectResourceToText/manual_time"]),
    ("Form file tree of 1,000 components read and written back", "BM_FormFileTreeComponents/1000", [], None, None),
    ("Form file tree of 10,000 components read and written back", "BM_FormFileTreeComponents/10000", [], None, None),
    ("Form file tree of 100,000 components read and written back", "BM_FormFileTreeComponents/100000", [], None, None),
    ("Form file tree of 1,000 collection items read and written back", "BM_FormFileTreeItems/1000", [], None, None),
    ("Form file tree of 10,000 collection items read and written back", "BM_FormFileTreeItems/10000", [], None, None),
    ("Form file tree of 100,000 collection items read and written back (memory: held_per_file_byte)",
     "BM_FormFileTreeItems/100000", [], None, None),
    ("Form file tree of 2^20 four-byte properties read and written back (memory: held_per_file_byte)",
     "BM_FormFileTreeTinyProperties/1048576", [], None, None),
    ("Form file tree of 1,000 long strings and 1,000 blocks of binary data read and written back (memory: held_per_file_byte)",
     "BM_FormFileTreeLongValues/1000", [], None, None),
    ("Form file of 1,000 components: read", "BM_FormFileRead1000", [], None, None),
    ("Form file of 1,000 components: saved after one change", "BM_FormFileWrite1000", [], None, None),
    ("Form file of 1,000 components: written anew, canonical layout", "BM_FormFileWriteCanonical1000", [], None, None),
    ("Form document of 1,000 components: opened, one caption changed, saved", "BM_DocumentComponents/1000", [], None, None),
    ("The same with 10,000 components", "BM_DocumentComponents/10000", [], "at most 12 × the cost of 1,000",
     lambda t: t["BM_DocumentComponents/10000"] <= 12 * t["BM_DocumentComponents/1000"]),
    ("The same with 100,000 components", "BM_DocumentComponents/100000", [], None, None),
    ("Form document of a planner with 1,000 items: opened, one item changed, saved", "BM_DocumentItems/1000", [], None, None),
    ("The same with 10,000 items", "BM_DocumentItems/10000", [], None, None),
    ("The same with 100,000 items", "BM_DocumentItems/100000", [], "at most 12 × the cost of 10,000",
     lambda t: t["BM_DocumentItems/100000"] <= 12 * t["BM_DocumentItems/10000"]),
    ("The corpus's 194 form files opened as documents, every component made (memory: what they hold, all together)",
     "BM_DocumentCorpusOpen", ["BM_Peer_FpcObjectTextToBinary/manual_time"],
     "at least 2 times ahead of Free Pascal's ObjectTextToBinary (which makes no component)",
     lambda t: t["BM_Peer_FpcObjectTextToBinary/manual_time"] / t["BM_DocumentCorpusOpen"] >= 2),
    ("100,000 buttons whose TabOrder runs against their order: opened, one caption changed, saved, freed",
     "BM_DocumentReversedTabOrder/100000", ["BM_DocumentTabOrder/100000"], "at most 2 × as many in tab order",
     lambda t: t["BM_DocumentReversedTabOrder/100000"] <= 2 * t["BM_DocumentTabOrder/100000"]),
    ("Form document of 1,000 objects of an unknown class, three properties kept as text each: opened, one changed, saved",
     "BM_DocumentUnknownComponents/1000", [], None, None),
    ("The same with 10,000 objects", "BM_DocumentUnknownComponents/10000", [], None, None),
    ("The same with 100,000 objects", "BM_DocumentUnknownComponents/100000", [], None, None),
    ("Form document of a planner with 1,000 items, each keeping a property its class doesn't publish: opened, one changed, saved",
     "BM_DocumentKeptItems/1000", [], None, None),
    ("The same with 100,000 items", "BM_DocumentKeptItems/100000", [], "at most 2 × the cost of as many items that keep none",
     lambda t: t["BM_DocumentKeptItems/100000"] <= 2 * t["BM_DocumentItems/100000"]),
    ("Form document of 2^20 four-byte assignments of one unknown property: opened, changed, saved",
     "BM_DocumentTinyProperties/1048576", [], None, None),
    ("Form document of 1,000 long strings and 1,000 blocks of binary data: opened, one changed, saved",
     "BM_DocumentLongValues/1000", [], None, None),
    ("The form of 100,000 items opened alone (what get costs)", "BM_DocumentItemsOpen/100000", [],
     "a change and a save cost at most as much again",
     lambda t: t["BM_DocumentItems/100000"] <= 2 * t["BM_DocumentItemsOpen/100000"]),
    ("check-forms of the corpus's largest form: opened as a document, written back, compared",
     "BM_CheckFormsLargestCorpusForm", [], None, None),
    ("The same form merged from three versions (both sides edit every 50th object, often on neighbouring lines; "
     "each adds a component, theirs removes one)", "BM_MergeLargestCorpusForm", [], "at most 3 × one check-forms of it",
     lambda t: t["BM_MergeLargestCorpusForm"] <= 3 * t["BM_CheckFormsLargestCorpusForm"]),
    ("check-forms of 300 inherited forms of a project of 3,619 folders: each opened over its two ancestors "
     "(found through the units of the project's tree) and written back", "BM_CheckFormsInheritedProject", [],
     "the tree listed once for all of them: within 20 × the same forms without ancestors",
     lambda t: t["BM_CheckFormsInheritedProject"] <= 20 * t["BM_CheckFormsPlainProject"]),
    ("The same 300 forms as plain objects beside the same units", "BM_CheckFormsPlainProject", [], None, None),
    ("A form of 1,000 labels and buttons loaded into live controls and freed: ours opened as a document; "
     "Qt's QUiLoader on the same form as a .ui file; the LCL reading it into a form (memory: bytes_per_control below)",
     "BM_LoadForm/1000", ["BM_Peer_QUiLoader/1000", "BM_Peer_LclReadForm/1000/manual_time"], None, None),
    ("The same with 10,000 controls", "BM_LoadForm/10000",
     ["BM_Peer_QUiLoader/10000", "BM_Peer_LclReadForm/10000/manual_time"], None, None),
    ("The same with 100,000 controls (the LCL loads them once)", "BM_LoadForm/100000",
     ["BM_Peer_QUiLoader/100000", "BM_Peer_LclReadForm/100000/iterations:1/repeats:1/manual_time"], None, None),
    ("Form file of 32 KiB saved with a change: owner, mode, attributes kept, flushed, renamed by a child",
     "BM_SaveFileSafely", ["BM_Peer_QSaveFile", "BM_Peer_WriteFsyncRename"], None, None),
    ("Form file of 32 KiB saved unchanged: read and compared, nothing written", "BM_SaveFileSafelyUnchanged", [], None, None),
    ("Form file of 32 KiB with a second hard link: rewritten in place by a child",
     "BM_SaveFileSafelyInPlace", ["BM_Peer_QSaveFile"], None, None),
    ("A form of 10,000 labels: its text built once, as a save builds it", "BM_DocumentWriteText/10000", [], None, None),
    ("The same form: one caption set through its editor in the designer, as an undo step, with the surface told where to draw",
     "BM_DesignerPropertyEdit/10000", ["BM_DocumentWriteText/10000"], "at most a tenth of building the form's text",
     lambda t: t["BM_DesignerPropertyEdit/10000"] <= t["BM_DocumentWriteText/10000"] / 10),
    ("The same form: that step undone", "BM_DesignerUndo/10000", ["BM_DocumentWriteText/10000"],
     "at most a tenth of building the form's text",
     lambda t: t["BM_DesignerUndo/10000"] <= t["BM_DocumentWriteText/10000"] / 10),
    ("A form of 2,000 controls: one step of dragging a control, drawn", "BM_DesignerDragStep/2000", [], "under 2 ms",
     lambda t: t["BM_DesignerDragStep/2000"] < 2e6),
    ("A form of 1,504 aligned panels sized anew (one step of a drag on its frame)", "BM_AlignFormResize",
     ["BM_Peer_QtBoxLayoutResize"], "no slower than Qt's box layouts placing as many widgets",
     lambda t: t["BM_AlignFormResize"] <= t["BM_Peer_QtBoxLayoutResize"]),
    ("The same form read, laid out once it is loaded", "BM_AlignReadForm", ["BM_Peer_ReadFormUnaligned"],
     "at most 10% slower than reading it with every alignment alNone",
     lambda t: t["BM_AlignReadForm"] <= 1.1 * t["BM_Peer_ReadFormUnaligned"]),
    ("A form of 1,000 aligned and anchored controls (250 rows along the top, each a label, an edit stretched "
     "between the row's edges and a button at its right) sized anew, by the VCL's anchors", "BM_AnchorFormResize",
     ["BM_Peer_QtBoxLayoutAnchors"], "no slower than Qt's box layouts placing the same rows",
     lambda t: t["BM_AnchorFormResize"] <= t["BM_Peer_QtBoxLayoutAnchors"]),
    ("The same rows by the LCL's anchor sides and border spacing", "BM_AnchorSideFormResize",
     ["BM_Peer_QtBoxLayoutAnchors"], "no slower than Qt's box layouts placing the same rows",
     lambda t: t["BM_AnchorSideFormResize"] <= t["BM_Peer_QtBoxLayoutAnchors"]),
]

# Memory counters that the form file and document benchmarks report, with their headings.
MEMORY_COUNTERS = {
    "MemoryPerFileByte": "Document held",
    "TreePerFileByte": "of which the tree",
    "PeakPerFileByte": "Document peak (open, change, save)",
    "held_per_file_byte": "Tree held",
    "peak_per_file_byte": "Tree peak while parsing",
}
MEMORY_TARGET = 4

# The command line's peak resident memory per file byte (rss_per_byte), for each shape, with
# the targets set for some.
RSS_TARGETS = {"BM_DocumentPeakRss/100000/real_time": 6}


def fmt(ns):
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("µs", 1e3)):
        if ns >= scale:
            return f"{ns / scale:.3g} {unit}"
    return f"{ns:.3g} ns"


def main():
    path, load = sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else "?"
    command = sys.argv[3] if len(sys.argv) > 3 else "bench/run.sh"
    with open(path) as f:
        data = json.load(f)
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}
    times, spread, memory, counters, errors = {}, {}, {}, {}, {}
    for b in data["benchmarks"]:
        name = b.get("run_name", b["name"])
        if b.get("error_occurred"):
            errors[name] = b.get("error_message", "failed")
            continue
        # Measured in the processor time of all the process's threads, not wall time.
        figure = "cpu_time" if name.endswith("/process_time") else "real_time"
        median = b.get("aggregate_name") == "median" or (b.get("run_type") == "iteration" and name not in times)
        if b.get("aggregate_name") == "median":
            for counter in MEMORY_COUNTERS:
                if counter in b:
                    memory.setdefault(name, {})[counter] = b[counter]
        if median:
            times[name] = b[figure] * scale[b["time_unit"]]
            for counter in ("rss_per_byte", "peak_rss_MB", "file_MB", "bytes_per_control"):
                if counter in b:
                    counters.setdefault(name, {})[counter] = b[counter]
        if b.get("aggregate_name") == "cv":
            spread[name] = b[figure]
    ctx = data["context"]
    cpu = "?"
    if os.path.exists("/proc/cpuinfo"):
        for line in open("/proc/cpuinfo"):
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    out = []
    w = out.append
    w("# Benchmarks")
    w("")
    w("Written by `bench/run.sh` (do not edit; the notes at the end come from `bench/analysis.md`).")
    w("Each figure is the median wall time of 5 repetitions of one Google Benchmark run in which")
    w("every peer ran beside ours in the same program (rows that say so: the processor time of all")
    w("the process's threads); `results.json` holds the raw figures.")
    w("")
    w(f"- Machine: {cpu}, {ctx.get('num_cpus')} logical CPUs (`nproc` {os.cpu_count()}), "
      f"load average {load} (the machine is shared: others' builds and tests ran beside this run)")
    w(f"- Compiler: {ctx.get('compiler')}; flags: `{ctx.get('flags')}`; Qt under the offscreen platform")
    w(f"- Run: {ctx.get('date')}, by `{command}` (every figure below is of this run)")
    w("")
    w("| Measurement | Ours | Peer | Peer time | Peer ÷ ours | Target | Met |")
    w("|---|---|---|---|---|---|---|")
    for title, ours, peers, target, check in SECTIONS:
        if ours not in times:
            what = f"failed: {errors[ours]}" if ours in errors else "not measured"
            w(f"| {title} | {what} | | | | {target or ''} | |")
            continue
        mine = times[ours]
        cv = f" (±{spread[ours] * 100:.0f}%)" if ours in spread else ""
        met = ""
        if check is not None:
            try:
                met = "yes" if check(times) else "**no**"
            except KeyError:
                met = "not measured"
        rows = [p for p in peers if p in times] or [None]
        for i, p in enumerate(rows):
            first = i == 0
            w("| " + " | ".join([
                title if first else "",
                fmt(mine) + cv if first else "",
                p.removeprefix("BM_Peer_") if p else "—",
                fmt(times[p]) if p else "",
                f"{times[p] / mine:.2f}" if p else "",
                (target or "") if first else "",
                met if first else "",
            ]) + " |")
    w("")
    if memory:
        w(f"Memory per byte of file (bytes the structure holds for each byte of the file read; "
          f"target: at most {MEMORY_TARGET}):")
        w("")
        w("| Benchmark | " + " | ".join(MEMORY_COUNTERS.values()) + " | Met |")
        w("|---|" + "---|" * len(MEMORY_COUNTERS) + "---|")
        for name, figures in memory.items():
            held = figures.get("MemoryPerFileByte", figures.get("held_per_file_byte"))
            cells = [f"{figures[c]:.2f}" if c in figures else "" for c in MEMORY_COUNTERS]
            met = "yes" if held <= MEMORY_TARGET else "**no**"
            w(f"| `{name}` | " + " | ".join(cells) + f" | {met} |")
        w("")
    rss = {n: c for n, c in counters.items() if "rss_per_byte" in c}
    if rss:
        w("Memory as the system counts it: the peak resident memory of `qevplan set` (a process of its own that")
        w("opens the form, changes one value and saves), over the size of the file:")
        w("")
        w("| Benchmark | File | Peak RSS | Per file byte | Target | Met |")
        w("|---|---|---|---|---|---|")
        for name, c in rss.items():
            target = RSS_TARGETS.get(name)
            met = "" if target is None else ("yes" if c["rss_per_byte"] <= target else "**no**")
            w(f"| `{name}` | {c['file_MB']:.2f} MB | {c['peak_rss_MB']:.1f} MB | {c['rss_per_byte']:.2f} | "
              f"{'' if target is None else f'at most {target}'} | {met} |")
        w("")
    held = {n: c for n, c in counters.items() if "bytes_per_control" in c}
    if held:
        w("Heap held per control once a form is loaded (malloc's count for ours and Qt's, the LCL's own heap for it):")
        w("")
        w("| Benchmark | Bytes per control |")
        w("|---|---|")
        for name, c in held.items():
            w(f"| `{name}` | {c['bytes_per_control']:.0f} |")
        w("")
    w("Every benchmark of the run:")
    w("")
    w("| Benchmark | Median | Spread (CV) |")
    w("|---|---|---|")
    for name, t in times.items():
        w(f"| `{name}` | {fmt(t)} | {spread[name] * 100:.1f}% |" if name in spread else f"| `{name}` | {fmt(t)} | |")
    fit = os.path.join(os.path.dirname(os.path.abspath(__file__)), "font_fit.txt")
    if os.path.exists(fit):
        w("")
        w("Our text against the widths that the authors' machines stored for the corpus's self-sizing labels")
        w("(`build/bench/qev_font_fit ../shared/corpus/dfm`, in this run):")
        w("")
        w("```")
        w(open(fit).read().rstrip())
        w("```")
    notes = os.path.join(os.path.dirname(os.path.abspath(__file__)), "analysis.md")
    if os.path.exists(notes):
        w("")
        w(open(notes).read().rstrip())
    print("\n".join(out))


if __name__ == "__main__":
    main()
