"""The command line every generator in scripts/gen/ shares: with no
argument it writes the file's text to standard output; with --check FILE
it exits 1 when FILE is not that text, so a test can tell that the
checked-in file is what its generator writes today."""
import sys


def main(argv, source, script, doc):
    """Runs one generator: `source()` gives the file's text, `script` is
    the generator's path in the repository, `doc` its usage."""
    text = source()
    if len(argv) == 3 and argv[1] == "--check":
        with open(argv[2], encoding="utf-8") as f:
            if f.read() != text:
                print(argv[2] + " is not what " + script + " writes; run it "
                      "again", file=sys.stderr)
                return 1
        return 0
    if len(argv) != 1:
        print(doc, file=sys.stderr)
        return 2
    sys.stdout.write(text)
    return 0
