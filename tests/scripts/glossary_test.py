#!/usr/bin/env python3
"""The glossary of docs/ARCHITECTURE.md and the code agree: every name it lists
is still in src/, and every name in src/ made of the original design's French
words is listed (so the glossary neither lags the code nor explains names that
are gone)."""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1])
architecture = (root / "docs" / "ARCHITECTURE.md").read_text(encoding="utf-8")
glossary = architecture[architecture.index("## Glossary"):architecture.index("## Conventions")]

IDENTIFIER = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
# Type words the glossary uses to describe data, not names of the code.
TYPE_WORDS = {"int32", "uint8", "double", "bool"}
# A private member's trailing underscore is not part of its name.
listed = {name.rstrip("_") for name in re.findall(r"`([^`]+)`", glossary) if IDENTIFIER.fullmatch(name)} - TYPE_WORDS

# The French words of the design's names, as they appear in identifiers.
FRENCH = {
    "affiche", "afficher", "apod", "approx", "attendre", "bloc", "bouton", "bruit", "calculer", "chercher",
    "choix", "cosinus", "courbe", "dans", "demande", "demi", "echantillons", "fen", "fenetrage", "fenetre",
    "fenetres", "fournir", "freq", "frequences", "hauteur", "imaginaire", "inexploitable", "inversion", "langue",
    "largeurs", "nb", "noms", "partie", "precis", "precise", "preparer", "princ", "pulsation", "raie", "raies",
    "reelle", "sinus", "sondes", "spectre", "tampon", "texte", "exploitable",
}


def split(text):
    """The code of a source without its comments and strings, and its strings
    (some names are words of the command line or of the settings file)."""
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    strings = []
    code = re.sub(r'//[^\n]*|^#include[^\n]*|"((?:\\.|[^"\\])*)"',
                  lambda m: strings.append(m.group(1) or "") or " ", text, flags=re.M)
    return code, " ".join(strings)


identifiers = set()
words_in_strings = set()
for path in sorted((root / "src").rglob("*")):
    if path.suffix in (".cpp", ".h"):
        code, strings = split(path.read_text(encoding="utf-8"))
        identifiers.update(IDENTIFIER.findall(code))
        words_in_strings.update(IDENTIFIER.findall(strings))


def words_of(identifier):
    return [w.lower() for w in re.findall(r"[A-Z]?[a-z]+|[A-Z]+(?![a-z])|[0-9]+", identifier)]


def is_listed(identifier):
    """A parameter's or a local's small first letter names the same thing as
    the listed name."""
    name = identifier.rstrip("_")
    return name in listed or name[:1].upper() + name[1:] in listed


present = {identifier.rstrip("_") for identifier in identifiers} | words_in_strings
failures = [f"listed in the glossary but not in src/: {name}" for name in sorted(listed - present)]
failures += [
    f"in src/ but not in the glossary: {name}"
    for name in sorted(identifiers)
    if not is_listed(name) and not name.isupper() and any(word in FRENCH for word in words_of(name))
]
for failure in failures:
    print(failure, file=sys.stderr)
sys.exit(1 if failures else 0)
