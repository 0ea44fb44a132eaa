#!/usr/bin/env python3
"""The string references the game's code can show, found by following the
references back from the string table's fetches.

The fetches of the string table (talvik/strings/TkTlkTable.h) take a string
reference as an argument named nStrRef. From them the scan goes backwards
through what the code hands them:

- a parameter that reaches a fetch makes every call of its function a source:
  the argument given at its place is followed in turn (SetPopupText(..., 9887)
  through FetchString);
- a member, field, constant or table whose value reaches a fetch is followed
  to every value the code gives it: assignments (m_nStatusValue = 16617),
  constructor lists, initialisers, enumerators, the tables of a struct with
  that field (by the field's place in the struct), and arrays of numbers;
- a local variable, to what its function gives it;
- a function whose result reaches a fetch, to what it returns.

A number found at the end of such a road is a reference. A reference that is
worked out (62016 + slot, the override's texts) is no number of the table and
is not followed, nor is a negative one (none).

Usage: talk_references.py SOURCE_ROOT prints the references, one a line.
"""
import os
import re
import sys

FOLDERS = ("Kestra", "Include", "talvik")
IDENT = r"[A-Za-z_]\w*"
# The names of members, fields, statics, globals and constants that hold a
# text's reference (m_nStatusValue, s_aTexts, STRREF_DONE, m_strErrorText).
TEXT_HOLDER = re.compile(r"(?i)ref|text(?!ur)|str|name|caption|label|title|tip|help|reason|status|message|error|button|"
                         r"notice|description|menu|page")
OUTSIDE = re.compile(r"^(?:m_|s_|g_|[A-Z][A-Z0-9]*_)")
KEYWORDS = {"if", "for", "while", "switch", "return", "sizeof", "case", "else", "do", "new", "delete", "catch",
            "static_cast", "reinterpret_cast", "const_cast", "dynamic_cast", "decltype", "alignof", "throw"}


LITERALS = re.compile(r"//[^\n]*|/\*.*?\*/|\"(?:\\.|[^\"\\\n])*\"|'(?:\\.|[^'\\\n])*'", re.S)


def strip(text):
    """The code without comments and with empty string and character literals."""
    def blank(m):
        token = m.group(0)
        if token.startswith("/"):
            return " "
        return token[0] * 2
    return LITERALS.sub(blank, text)


def matching(text, at, open_char, close_char):
    """The index just past the bracket that closes the one at at."""
    depth = 0
    for i in range(at, len(text)):
        ch = text[i]
        if ch == open_char:
            depth += 1
        elif ch == close_char:
            depth -= 1
            if depth == 0:
                return i + 1
    return len(text)


def split_top(text, sep=","):
    """Splits at the separators outside brackets."""
    parts, depth, start = [], 0, 0
    angle = 0
    for i, ch in enumerate(text):
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            depth -= 1
        elif ch == sep and depth == 0 and angle == 0:
            parts.append(text[start:i])
            start = i + 1
    parts.append(text[start:])
    return [p.strip() for p in parts]


# What stands before a name in its declaration: its type, and the names
# declared before it in the same list.
DECLARED = re.compile(r"(" + IDENT + r")\s*(?:const\s*)?[\*&]*\s*(?:" + IDENT + r"\s*,\s*[\*&]*\s*)*$")


def ternary(expr):
    """The two branches of a choice (a ? b : c), or None for no choice."""
    depth = 0
    question = -1
    nested = 0
    for i, ch in enumerate(expr):
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            depth -= 1
        elif depth == 0 and ch == "?":
            if question < 0:
                question = i
            else:
                nested += 1
        elif depth == 0 and ch == ":" and question >= 0:
            if expr[i - 1:i + 1] == "::" or expr[i:i + 2] == "::":
                continue
            if nested == 0:
                return [expr[question + 1:i].strip(), expr[i + 1:].strip()]
            nested -= 1
    return None


PARAM = re.compile(r"^((?:const\s+|volatile\s+|unsigned\s+|signed\s+|struct\s+|class\s+)*"
                   r"[A-Za-z_][\w:]*(?:\s*<[^()]*>)?[\s\*&]+(?:const\s+)?[\*&\s]*)(" + IDENT + r")\s*(?:\[[^\]]*\])?"
                   r"\s*(?:=\s*(.+))?$", re.S)
# The types a reference is kept in: a number, never a text, a pointer or a
# byte.
NUMBER_TYPE = re.compile(r"^(?:const\s+)?(?:LONG|DWORD|INT|UINT|ULONG|int|long|unsigned(?:\s+(?:int|long))?|SHORT|WORD|"
                         r"short|int32_t|uint32_t|STRREF|auto)(?:\s+const)?\s*&?\s*$")


def parameters(args):
    """The parameter names of a declaration's list, or None when it is a call."""
    text = args.strip()
    if text in ("", "void"):
        return []
    names = []
    for part in split_top(text):
        m = PARAM.match(part)
        if not m or m.group(2) in KEYWORDS:
            return None
        first = part.split()[0]
        if first in KEYWORDS or first.isdigit():
            return None
        names.append((m.group(2), m.group(3), m.group(1).strip()))
    return names


class Function:
    def __init__(self, name, params, body, text, body_at, owner):
        self.name = name
        self.params = params
        self.body = body
        self.text = text
        self.body_at = body_at
        # The class a definition names before the function's ("C::Name("),
        # or None.
        self.owner = owner
        # A lambda's calls stand in the function that holds it: (text,
        # start, end) of that function's body.
        self.scope = None


class Scan:
    def __init__(self, root):
        self.files = {}
        for folder in FOLDERS:
            for base, _, names in os.walk(os.path.join(root, folder)):
                for name in names:
                    if name.endswith((".cpp", ".h")):
                        path = os.path.join(base, name)
                        self.files[path] = strip(open(path, errors="replace").read())
        self.functions = {}  # name -> [Function]
        self.calls = {}  # name -> [(path, at of '(')]
        # The named class and struct bodies of each file, for the class of a
        # function defined inside one.
        self.class_bodies = {}
        for path, text in self.files.items():
            for m in re.finditer(r"\b(?:class|struct)\s+(" + IDENT + r")\s*(?:final\s*)?(?::[^{;()]*)?\{", text):
                self.class_bodies.setdefault(path, []).append((m.end() - 1, matching(text, m.end() - 1, "{", "}"),
                                                               m.group(1)))
        for path, text in self.files.items():
            self.index(path, text)
        self.refs = set()
        self.sinks = set()
        self.holders = set()
        self.seen = set()
        self.queue = []
        self.road = None
        self.paths = {id(text): path for path, text in self.files.items()}
        self.roads = {}  # reference -> the road it was found on
        self.index_structs()
        self.class_names = {c[2] for bodies in self.class_bodies.values() for c in bodies}
        self.bases = {}
        for text in self.files.values():
            for m in re.finditer(r"(?:class|struct)\s+(" + IDENT + r")\s*(?:final\s*)?:\s*(?:public|protected|private)?\s*"
                                 r"(" + IDENT + r")", text):
                self.bases[m.group(1)] = m.group(2)
        # The functions with bodies of each file, for the one a place lies in.
        self.bodies = {}
        for fns in self.functions.values():
            for f in fns:
                if f.body_at is not None:
                    self.bodies.setdefault(id(f.text), []).append(f)
        for path, text in self.files.items():
            self.index_lambdas(path, text)
        for fns in self.functions.values():
            for f in fns:
                if f.body_at is not None and f not in self.bodies.get(id(f.text), []):
                    self.bodies.setdefault(id(f.text), []).append(f)

    def index_lambdas(self, path, text):
        """Lambdas kept under a name (auto Refuse = [&](LONG n) {...}): a
        function of that name in the class of the one they stand in."""
        for m in re.finditer(r"\bauto\s+(" + IDENT + r")\s*=\s*\[[^\]]*\]\s*\(", text):
            at = m.end() - 1
            end = matching(text, at, "(", ")")
            params = parameters(text[at + 1:end - 1])
            brace = text.find("{", end)
            if params is None or brace < 0 or text[end:brace].strip() not in ("", "mutable") and \
                    not text[end:brace].strip().startswith("->"):
                continue
            close = matching(text, brace, "{", "}")
            outer = self.enclosing(path, m.start())
            f = Function(m.group(1), params, text[brace:close], text, brace, outer.owner if outer else None)
            if outer is not None:
                f.scope = (id(text), outer.body_at, outer.body_at + len(outer.body))
            self.functions.setdefault(m.group(1), []).append(f)

    def index(self, path, text):
        for m in re.finditer(r"(~?" + IDENT + r")\s*\(", text):
            name = m.group(1)
            if name in KEYWORDS:
                continue
            at = m.end() - 1
            end = matching(text, at, "(", ")")
            args = text[at + 1:end - 1]
            params = parameters(args)
            if params is None:
                self.calls.setdefault(name, []).append((path, at))
                continue
            after = text[end:end + 200]
            tail = re.match(r"\s*(?:const\s*)?(?:noexcept\s*)?(?:override\s*)?(?:final\s*)?", after)
            rest = after[tail.end():]
            # A declaration has a type or a class before its name, and after
            # its list a body, an end or a constructor's member list.
            prev = text[max(0, m.start() - 80):m.start()].rstrip()
            word = re.search(r"(\w+)$", prev)
            typed = (prev.endswith(("*", "&", "::")) or (prev.endswith(">") and not prev.endswith("->"))
                     or (word is not None and word.group(1) not in KEYWORDS | {"else", "throw", "case"}))
            constructor = re.search(r"(\w+)::~?$", prev)
            is_decl = params is not None and typed and (
                rest.startswith(("{", ";", "=")) or
                (rest.startswith(":") and not rest.startswith("::") and constructor is not None and
                 constructor.group(1) == name.lstrip("~")))
            if is_decl:
                body = None
                body_at = None
                if rest.startswith(("{", ":")):
                    brace = text.find("{", end)
                    if brace >= 0:
                        close = matching(text, brace, "{", "}")
                        body = text[brace:close]
                        body_at = brace
                        if rest.startswith(":"):
                            body = text[end:close]
                            body_at = end
                owner = re.search(r"(" + IDENT + r")\s*::\s*$", text[max(0, m.start() - 80):m.start()])
                owner = owner.group(1) if owner else None
                if owner is None:
                    inside = [c for c in self.class_bodies.get(path, []) if c[0] < m.start() < c[1]]
                    owner = max(inside)[2] if inside else None
                self.functions.setdefault(name, []).append(Function(name, params, body, text, body_at, owner))
            else:
                self.calls.setdefault(name, []).append((path, at))

    def enclosing(self, path, at):
        best = None
        for f in self.bodies.get(id(self.files[path]), []):
            if f.body_at <= at < f.body_at + len(f.body) and (best is None or f.body_at > best.body_at):
                best = f
        return best

    # ---- the road back ----

    def later(self, key, work):
        """Each road is followed once, from a queue rather than by recursion."""
        if key in self.seen:
            return
        self.seen.add(key)
        self.queue.append((key, work))

    def sink(self, name, index, owner):
        self.later(("sink", name, index, owner), lambda: self.follow_sink(name, index, owner))

    def follow_sink(self, name, index, owner):
        self.sinks.add((name, index, owner))
        # The calls that can be of a declaration of that class that takes the
        # reference there: another function of that name with another list
        # is not.
        arities = []
        scopes = []
        for f in self.functions.get(name, []):
            if f.owner != owner and not (f.owner and owner and self.related(f.owner, owner)):
                continue
            scopes.append(f.scope)
            if index < len(f.params):
                required = len([p for p in f.params if p[1] is None])
                arities.append((required, len(f.params)))
                if f.params[index][1]:
                    self.value(f.params[index][1], f)
        for path, at in self.calls.get(name, []):
            text = self.files[path]
            inner = text[at + 1:matching(text, at, "(", ")") - 1]
            args = split_top(inner) if inner.strip() else []
            if index >= len(args) or not any(len(args) <= hi for _, hi in arities):
                continue
            fn = self.enclosing(path, at)
            if scopes and None not in scopes:
                # Only a lambda of that name: its own function's plain calls.
                if not any(id(text) == t and lo <= at < hi for t, lo, hi in scopes) or \
                        re.search(r"(?:\.|->|::)\s*" + name + r"\s*$", text[max(0, at - 120):at]):
                    continue
            elif name != owner and not self.may_call(text[max(0, at - 120):at], fn, owner):
                continue
            elif fn is not None and fn.owner != owner and self.own_differs(name, index, fn.owner):
                continue
            self.value(args[index], fn)

    def own_differs(self, name, index, owner):
        """Whether the class has a function of that name of its own whose
        parameter at the place holds no number (a plain call from it is to
        its own)."""
        own = [f for f in self.functions.get(name, []) if f.owner == owner and index < len(f.params)]
        return bool(own) and not any(NUMBER_TYPE.match(f.params[index][2]) for f in own)

    def may_call(self, before, fn, owner):
        """Whether a call may be of the owner's function (None: a function of
        no class). A call on an object whose class is known to be none of
        the owner's kin, or a plain call from another class's function, is
        of another function of that name (a class's own name calls its
        constructor wherever it stands)."""
        m = re.search(r"(" + IDENT + r")\s*(?:\[[^\]]*\]\s*)?(\.|->|::)\s*~?" + IDENT + r"\s*$", before)
        if not m:
            caller = fn.owner if fn is not None else None
            if owner is None or caller is None:
                return owner is None or fn is None
            return self.related(caller, owner)
        receiver, how = m.group(1), m.group(2)
        if owner is None:
            return how == "::" and receiver not in self.class_names
        kind = receiver if how == "::" else None
        if kind is None and fn is not None:
            kind = self.type_of(receiver, fn)
        kinds = [kind] if kind is not None else [
            re.sub(r"[\s\*&]|const|std::unique_ptr<|>", "", k) for k in self.member_types.get(receiver, ())]
        if not kinds or any(k not in self.class_names for k in kinds):
            return True
        return any(self.related(k, owner) for k in kinds)

    def related(self, a, b):
        def chain(c):
            seen = []
            while c is not None and c not in seen:
                seen.append(c)
                c = self.bases.get(c)
            return seen
        return a in chain(b) or b in chain(a)

    def value(self, expr, fn):
        expr = expr.strip()
        while expr.startswith("(") and matching(expr, 0, "(", ")") == len(expr):
            expr = expr[1:-1].strip()
        cast = re.match(r"^(?:static_cast|reinterpret_cast)\s*<[^>]*>\s*\((.*)\)$", expr, re.S)
        if cast:
            return self.value(cast.group(1), fn)
        c_cast = re.match(r"^\(\s*(?:LONG|DWORD|int|WORD|SHORT|UINT|ULONG|long|unsigned)\s*\)\s*(.+)$", expr, re.S)
        if c_cast:
            return self.value(c_cast.group(1), fn)
        branches = ternary(expr)
        if branches is not None:
            for branch in branches:
                self.value(branch, fn)
            return
        if re.fullmatch(r"\d+[uUlL]*", expr):
            ref = int(re.match(r"\d+", expr).group(0))
            self.refs.add(ref)
            self.roads.setdefault(ref, self.road)
            return
        if re.fullmatch(r"-\s*\d+[uUlL]*", expr) or re.fullmatch(r"0x[0-9A-Fa-f]+[uUlL]*", expr):
            return
        call = re.fullmatch(r"(?:[\w\.\->:]*?(?:\.|->|::))?(" + IDENT + r")\s*\((.*)\)", expr, re.S)
        if call and call.group(1) not in KEYWORDS:
            self.returned(call.group(1))
            return
        element = re.fullmatch(r"(?:[\w\.\->:\[\]]*?(?:\.|->|::))?(" + IDENT + r")\s*\[.*\]", expr, re.S)
        if element:
            return self.holder(element.group(1), fn)
        field = re.fullmatch(r"(" + IDENT + r")\s*(?:\.|->)\s*(" + IDENT + r")", expr)
        if field and fn is not None:
            struct = self.type_of(field.group(1), fn)
            if struct is not None and any(entry[0] == struct for entry in self.structs.get(field.group(2), [])):
                return self.holder(field.group(2), None, struct)
        name = re.fullmatch(r"(?:[\w\.\->:\[\]\(\)]*?(?:\.|->|::))?(" + IDENT + r")", expr, re.S)
        if name:
            return self.holder(name.group(1), fn)
        # Anything worked out (a sum, a lookup in data) is no number of the table.

    @staticmethod
    def type_of(name, fn):
        """The struct or class a function's parameter or local is declared
        as, or None."""
        for param, _, kind in fn.params:
            if param == name:
                m = re.search(r"(" + IDENT + r")\s*[\*&]*\s*$", kind)
                return m.group(1) if m else None
        # The type stands before the name, or before the list it is declared
        # in (CChain fwd, bwd;).
        body = fn.body or ""
        for use in re.finditer(r"\b" + name + r"\s*[:=;,)\[{]", body):
            m = DECLARED.search(body[max(0, use.start() - 120):use.start()])
            if m and m.group(1) not in KEYWORDS:
                return m.group(1)
        return None

    def returned(self, name):
        self.later(("return", name), lambda: self.follow_return(name))

    def follow_return(self, name):
        for f in self.functions.get(name, []):
            if f.body is None:
                continue
            for m in re.finditer(r"\breturn\b", f.body):
                end = f.body.find(";", m.end())
                if end > 0:
                    self.value(f.body[m.end():end], f)

    def holder(self, name, fn, struct=None):
        if name in ("TRUE", "FALSE", "nullptr", "NULL", "this"):
            return
        if fn is not None:
            for i, (param, _, kind) in enumerate(fn.params):
                if param == name:
                    if NUMBER_TYPE.match(kind):
                        self.sink(fn.name, i, fn.owner)
                    return
            local = re.search(r"\b([A-Za-z_][\w:<>]*(?:\s+const)?)\s*[\*&]?\s+" + name + r"\s*(?:\[[^\]]*\]\s*)?(?:=|\(|\{|;)",
                              fn.body or "")
            if local and local.group(1).split()[0] in KEYWORDS | {"else", "throw", "case", "goto"}:
                local = None
            if local:
                if NUMBER_TYPE.match(local.group(1)) or local.group(1) in ("const", "static"):
                    self.later(("local", name, id(fn)), lambda: self.local(name, fn))
                return
        # What lives beyond a function (a member, a field, a constant, a
        # table) is followed when its name says it holds a text: a number
        # kept under another name (an amount, a count) is no reference.
        if not TEXT_HOLDER.search(name) or not (OUTSIDE.match(name) or name in self.structs):
            return
        kinds = self.member_types.get(name)
        if kinds and not any(NUMBER_TYPE.match(k) or k.endswith("LONG") or k.endswith("DWORD") for k in kinds):
            return
        self.later(("holder", name, struct), lambda: self.follow_holder(name, struct))

    def local(self, name, fn):
        """A local's values: what its function gives it, and what a function
        it is handed to by its address (or as a reference) writes there."""
        self.assigned(name, [fn.body], fn)
        for m in re.finditer(r"(" + IDENT + r")\s*\(", fn.body):
            if m.group(1) in KEYWORDS:
                continue
            at = m.end() - 1
            args = split_top(fn.body[at + 1:matching(fn.body, at, "(", ")") - 1])
            for k, arg in enumerate(args):
                if re.fullmatch(r"&?\s*" + name, arg):
                    callee = m.group(1)
                    self.later(("out", callee, k), lambda c=callee, i=k: self.written(c, i))

    def written(self, name, index):
        """What the functions of that name write through their parameter at
        that place (a pointer or a reference)."""
        for f in self.functions.get(name, []):
            if f.body is None or index >= len(f.params):
                continue
            param, _, kind = f.params[index]
            if "*" not in kind and "&" not in kind:
                continue
            path = self.paths.get(id(f.text))
            for m in re.finditer(r"(?:\*\s*|(?<![\w.>]))" + param + r"\s*=(?!=)", f.body):
                end = f.body.find(";", m.end())
                if end > 0:
                    inner = self.enclosing(path, f.body_at + m.start()) if path is not None else None
                    self.value(f.body[m.end():end], inner or f)

    def follow_holder(self, name, struct):
        self.holders.add(name)
        self.assigned(name, list(self.files.values()), None)
        for text in self.files.values():
            if name in text:
                for m in re.finditer(r"#\s*define\s+" + name + r"\s+([^\n]+)", text):
                    self.value(m.group(1), None)
        self.fields(name, struct)

    def assigned(self, name, texts, fn):
        """What the code gives the name in the texts: in fn's body, or (with
        no fn) in the files, each place read in its own function."""
        given = fn
        for text in texts:
            if name not in text:
                continue
            path = self.paths.get(id(text)) if given is None else None
            for m in re.finditer(r"(?<![\w])" + name + r"\s*(\[[^\]]*\]\s*)?(=(?!=)|\(|\{)", text):
                fn = self.enclosing(path, m.start()) if path is not None else given
                start = m.end()
                kind = m.group(2)
                if kind == "=":
                    j = start
                    depth = 0
                    while j < len(text):
                        ch = text[j]
                        if ch in "([{":
                            depth += 1
                        elif ch in ")]}":
                            if depth == 0:
                                break
                            depth -= 1
                        elif ch in ";," and depth == 0:
                            break
                        j += 1
                    rhs = text[start:j].strip()
                    if rhs.startswith("{"):
                        self.elements(rhs, fn)
                    else:
                        self.value(rhs, fn)
                elif kind == "(":
                    # Only a constructor's list or a declaration sets it so.
                    if not re.search(r"(?:[:,]|[\w>\*&]\s)\s*$", text[max(0, m.start() - 40):m.start()]):
                        continue
                    close = matching(text, start - 1, "(", ")")
                    args = split_top(text[start:close - 1])
                    if len(args) == 1:
                        self.value(args[0], fn)
                else:
                    close = matching(text, start - 1, "{", "}")
                    self.elements(text[start - 1:close], fn)

    def elements(self, braces, fn):
        inner = braces.strip()[1:-1]
        for part in split_top(inner):
            if part.startswith("{"):
                self.elements(part, fn)
            elif part:
                self.value(part, fn)

    def index_structs(self):
        """Each struct and class body: its name, its data members in order,
        and the table that follows an unnamed one."""
        self.structs = {}  # member name -> [(struct name or None, place, text, end of body)]
        self.member_types = {}  # member name -> the types it is declared with
        decl = re.compile(r"(?:struct|class)\s*(" + IDENT + r")?\s*(?:final\s*)?(?::[^{;()]*)?\{")
        for text in self.files.values():
            for m in decl.finditer(text):
                open_at = m.end() - 1
                close = matching(text, open_at, "{", "}")
                for place, (member, kind) in enumerate(self.data_members(text[open_at + 1:close - 1])):
                    self.structs.setdefault(member, []).append((m.group(1), place, text, close))
                    self.member_types.setdefault(member, set()).add(kind)

    def fields(self, name, only=None):
        """The tables of every struct with that field (or of the one struct
        the code names), at the field's place."""
        for struct, place, text, close in self.structs.get(name, []):
            if only is not None and struct != only:
                continue
            tail = text[close:close + 200]
            anon = re.match(r"\s*(" + IDENT + r")\s*(?:\[[^\]]*\])?\s*=\s*\{", tail)
            if anon:
                at = close + anon.end() - 1
                self.table(text[at:matching(text, at, "{", "}")], place)
            if struct:
                self.later(("struct", struct, place), lambda s=struct, p=place: self.struct_tables(s, p))

    @staticmethod
    def data_members(body):
        names = []
        depth = 0
        statement = ""
        for ch in body:
            if ch == "{":
                depth += 1
            elif ch == "}":
                depth -= 1
                if depth == 0:
                    statement = ""
                continue
            if depth > 0:
                continue
            if ch == ";":
                s = statement.strip()
                statement = ""
                if "(" in s or s.startswith(("using", "typedef", "friend", "static", "enum")) or not s:
                    continue
                s = re.sub(r"^(?:public|private|protected)\s*:", "", s).strip()
                s = re.sub(r"\s*(?:=|\{).*$", "", s, flags=re.S)
                kind = ""
                for piece in split_top(s):
                    m = re.search(r"(" + IDENT + r")\s*(?:\[[^\]]*\])*\s*$", piece)
                    if m:
                        kind = re.sub(r"^(?:mutable|static|constexpr|inline)\s+", "", piece[:m.start()].strip()) or kind
                        kind = re.sub(r"^std::atomic<(.*)>$", r"\1", kind).strip()
                        names.append((m.group(1), kind))
            else:
                statement += ch
        return names

    def struct_tables(self, struct, place):
        for text in self.files.values():
            if struct not in text:
                continue
            for m in re.finditer(r"\b" + struct + r"\s+" + IDENT + r"\s*(?:\[[^\]]*\])?\s*=?\s*\{", text):
                at = m.end() - 1
                self.table(text[at:matching(text, at, "{", "}")], place)
            for m in re.finditer(r"\b" + struct + r"\s*\{", text):
                at = m.end() - 1
                self.record(text[at:matching(text, at, "{", "}")], place)
        for f in self.returning(struct):
            for m in re.finditer(r"\breturn\s*\{", f.body):
                at = m.end() - 1
                self.record(f.body[at:matching(f.body, at, "{", "}")], place)

    def returning(self, struct):
        """The functions with a body that return that struct."""
        if not hasattr(self, "result_types"):
            self.result_types = {}
            for f in [f for fns in self.functions.values() for f in fns]:
                if f.body is None or f.body_at is None:
                    continue
                head = f.text[max(0, f.body_at - 300):f.body_at]
                m = None
                for m in re.finditer(r"(" + IDENT + r")\s+(?:\w+::)?" + re.escape(f.name) + r"\s*\(", head):
                    pass
                if m:
                    self.result_types.setdefault(m.group(1), []).append(f)
        return self.result_types.get(struct, [])

    def table(self, braces, place):
        inner = braces.strip()[1:-1]
        parts = split_top(inner)
        if parts and parts[0].startswith("{"):
            for part in parts:
                if part.startswith("{"):
                    self.record(part, place)
        else:
            self.record(braces, place)

    def record(self, braces, place):
        parts = split_top(braces.strip()[1:-1])
        if place < len(parts) and parts[place]:
            self.value(parts[place], None)

    def run(self):
        for f in [f for fns in self.functions.values() for f in fns]:
            if f.owner == "CTlkTable" and f.name.startswith("Fetch"):
                for i, (param, _, _) in enumerate(f.params):
                    if param == "nStrRef":
                        self.sink(f.name, i, f.owner)
        while self.queue:
            self.road, work = self.queue.pop(0)
            work()
        return sorted(self.refs)


def road_text(road):
    kind = road[0]
    if kind == "sink":
        return "argument %d of %s" % (road[2] + 1, (road[3] + "::" if road[3] else "") + road[1])
    if kind == "struct":
        return "field %d of the tables of %s" % (road[2] + 1, road[1])
    if kind == "holder" and road[2]:
        return "the values given to %s of %s" % (road[1], road[2])
    if kind == "return":
        return "what %s returns" % road[1]
    if kind == "out":
        return "what %s writes through its argument %d" % (road[1], road[2] + 1)
    return "the values given to %s" % road[1]


if __name__ == "__main__":
    scan = Scan(sys.argv[1])
    for ref in scan.run():
        # With --why, each reference is printed with the road it was found on.
        print("%d %s" % (ref, road_text(scan.roads[ref])) if "--why" in sys.argv else ref)
