#!/usr/bin/env python3
"""Doxygen input filter: turns the headers' plain // comments into documentation.

The headers are written with ordinary // comments: a file's leading block says what the
file holds, a block right above a declaration is that declaration's contract, and a
comment after a member on its line is a note on it. Doxygen only reads ///, so this
filter rewrites them, line for line (warnings keep pointing at the real lines):

  leading block            -> /// ... \\file          the file's description
  block above code         -> /// ...                 the next declaration's
  code;  // note           -> code;  ///< note
  // --- section ---       left alone                 a heading for the reader only

Inside a block, a run of lines indented further than its text (a state table, a list of
names and meanings) is shown as it is written, in a <pre> box; lines indented under a
"- " item are that item's continuation and stay text.
"""
import re
import sys

COMMENT = re.compile(r"^(\s*)//(?!/)(.*)$")
SEPARATOR = re.compile(r"^\s*//\s*(-{3,}|={3,}).*$")
TRAILING = re.compile(r"^(\s*[^/\s].*?[;,])(\s+)//(?!/)(.*)$")
BULLET = re.compile(r"^ ?(- |\* |\d+\. )")


def is_table_line(text):
    """Indented deeper than the block's text ("//   x"), not a blank comment line."""
    return text.startswith("   ") and text.strip() != ""


def escape_pre(text):
    """Text for a <pre> box: shown as written, no markup or commands."""
    text = text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
    return re.sub(r"([\\@#%])", r"\\\1", text)


def convert_block(lines, first_in_file):
    """lines: (indent, text after //) of one comment block; returns the new lines."""
    out = []
    n = len(lines)
    i = 0
    in_item = False  # the last text line was a "- " item or its continuation
    while i < n:
        indent, text = lines[i]
        if is_table_line(text) and not in_item:
            j = i
            while j < n and is_table_line(lines[j][1]):
                j += 1
            run = [f"{ind}///{escape_pre(t)}" for ind, t in lines[i:j]]
            if out:
                out[-1] += " <pre>"
            else:
                run[0] = f"{lines[i][0]}/// <pre>{escape_pre(lines[i][1])}"
            run[-1] += " </pre>"
            out.extend(run)
            i = j
            continue
        if BULLET.match(text):
            in_item = True
        elif not is_table_line(text):
            in_item = False
        # A dot in "e.g. " does not end the brief sentence.
        text = re.sub(r"\b(e\.g|i\.e)\. ", r"\1.\\ ", text)
        out.append(f"{indent}///{text}")
        i += 1
    if first_in_file and out:
        out[-1] += " \\file"
    return out


def main(path):
    with open(path, encoding="utf-8") as f:
        src = f.read().split("\n")
    out = []
    block = []
    seen_code = False

    def flush():
        nonlocal block
        if block:
            out.extend(convert_block(block, first_in_file=not seen_code and len(out) == 0))
            block = []

    for line in src:
        if SEPARATOR.match(line):
            flush()
            out.append(line)
            seen_code = True
            continue
        m = COMMENT.match(line)
        if m:
            block.append((m.group(1), m.group(2)))
            continue
        flush()
        if line.strip():
            seen_code = True
            t = TRAILING.match(line)
            if t and '"' not in t.group(1):
                line = f"{t.group(1)}{t.group(2)}///<{t.group(3)}"
        out.append(line)
    flush()
    sys.stdout.write("\n".join(out))


if __name__ == "__main__":
    main(sys.argv[1])
