// Registrar scripts: replacement, tokens, a parse tree, then the tree applied
// to a registry key tree in one direction or the other.
#include "platform/registry/KyRegistrar.h"

#include <memory>
#include <vector>

#include "platform/com/ComErrors.h"

namespace {

// Turns script text into changes on a registry key tree. Apply splits the text into tokens,
// expands replacements token by token, parses the result into Entry trees and only then walks
// them, adding to the class root or taking away from it. Run puts that work inside one store
// update, so a refused script writes nothing. Tokenizer, parser and expansion return false on
// failure and leave the reason in strError_.
struct Token {
  std::string text;
  // Set for quoted text and for expanded replacements; such a token is literal, so Is matches it
  // with no keyword or brace.
  bool bQuoted = false;
  // Ignores ASCII case but needs equal length: VAL matches val, while value fails because i stops
  // at 3 of 5 characters.
  bool Is(const char* word) const {
    if (bQuoted) return false;
    std::size_t i = 0;
    for (; word[i]; ++i) {
      if (i >= text.size()) return false;
      char a = text[i], b = word[i];
      if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
      if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
      if (a != b) return false;
    }
    return i == text.size();
  }
};

// Only blanks end a bare word, so braces used as syntax need blanks around them and {GUID} stays
// one name. A quote inside a bare word is an ordinary character.
bool Tokenize(const std::string& text, std::vector<Token>& tokens, std::string& error) {
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    Token t;
    if (c == '\'') {
      t.bQuoted = true;
      ++i;
      while (true) {
        if (i >= text.size()) {
          error = "unterminated quoted text";
          return false;
        }
        if (text[i] == '\'') {
          // A doubled quote is one quote of the text: 'it''s' gives it's. A single one ends the
          // token.
          if (i + 1 < text.size() && text[i + 1] == '\'') {
            t.text.push_back('\'');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        t.text.push_back(text[i++]);
      }
    } else {
      while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r' && text[i] != '\n')
        t.text.push_back(text[i++]);
    }
    tokens.push_back(std::move(t));
  }
  return true;
}

// One entry of a script.
struct Entry {
  enum Kind { kKey, kValue, kDelete } kind = kKey;
  bool bForceRemove = false;
  bool bNoRemove = false;
  std::string strName;
  // Tells an empty default value, which is written, from no assignment at all, which leaves the
  // key's default value alone.
  bool bHasValue = false;
  std::string strValue;  // the key's default value, or the named value
  std::vector<Entry> children;
};

// Recursive descent with one shared cursor, pos_. It keeps references to the token list and the
// error text, so both must outlive it.
class Parser {
 public:
  Parser(const std::vector<Token>& tokens, std::string& error) : tokens_(tokens), error_(error) {}

  bool ParseScript(std::vector<Entry>& roots) {
    while (pos_ < tokens_.size()) {
      const Token& root = tokens_[pos_++];
      if (!root.Is("HKCR") && !root.Is("HKEY_CLASSES_ROOT")) return Fail("unsupported root key '" + root.text + "'");
      if (!Expect("{")) return false;
      if (!ParseEntries(roots)) return false;
    }
    return true;
  }

 private:
  bool Fail(const std::string& why) {
    error_ = why;
    return false;
  }
  bool AtEnd() const { return pos_ >= tokens_.size(); }
  bool Expect(const char* word) {
    if (AtEnd() || !tokens_[pos_].Is(word)) return Fail(std::string("expected '") + word + "'");
    ++pos_;
    return true;
  }
  // Keywords are accepted here, so ForceRemove Delete names a key Delete. IsValidName refuses
  // backslashes, which keeps each entry exactly one level below its parent.
  bool Name(std::string& out) {
    if (AtEnd()) return Fail("expected a name");
    const Token& t = tokens_[pos_];
    if (!t.bQuoted && (t.Is("{") || t.Is("}") || t.Is("="))) return Fail("expected a name, found '" + t.text + "'");
    if (!KyRegistryKey::IsValidName(t.text)) return Fail("invalid name '" + t.text + "'");
    out = t.text;
    ++pos_;
    return true;
  }
  // "= s 'text'"
  bool Assignment(std::string& value) {
    if (!Expect("=")) return false;
    if (AtEnd()) return Fail("expected a value type");
    if (!tokens_[pos_].Is("s")) return Fail("unsupported value type '" + tokens_[pos_].text + "'");
    ++pos_;
    if (AtEnd()) return Fail("expected a value");
    const Token& t = tokens_[pos_];
    if (!t.bQuoted && (t.Is("{") || t.Is("}") || t.Is("="))) return Fail("expected a value, found '" + t.text + "'");
    value = t.text;
    ++pos_;
    return true;
  }
  // Entries up to and including the closing brace.
  bool ParseEntries(std::vector<Entry>& out) {
    while (true) {
      if (AtEnd()) return Fail("missing '}'");
      if (tokens_[pos_].Is("}")) {
        ++pos_;
        return true;
      }
      Entry e;
      if (tokens_[pos_].Is("val")) {
        ++pos_;
        e.kind = Entry::kValue;
        if (!Name(e.strName) || !Assignment(e.strValue)) return false;
        e.bHasValue = true;
      } else if (tokens_[pos_].Is("Delete")) {
        ++pos_;
        e.kind = Entry::kDelete;
        if (!Name(e.strName)) return false;
      } else {
        // At most one modifier is read; a second one would be taken as the key's name.
        if (tokens_[pos_].Is("ForceRemove")) {
          e.bForceRemove = true;
          ++pos_;
        } else if (tokens_[pos_].Is("NoRemove")) {
          e.bNoRemove = true;
          ++pos_;
        }
        if (!Name(e.strName)) return false;
        if (!AtEnd() && tokens_[pos_].Is("=")) {
          if (!Assignment(e.strValue)) return false;
          e.bHasValue = true;
        }
        if (!AtEnd() && tokens_[pos_].Is("{")) {
          ++pos_;
          if (!ParseEntries(e.children)) return false;
        }
      }
      out.push_back(std::move(e));
    }
  }

  const std::vector<Token>& tokens_;
  std::string& error_;
  std::size_t pos_ = 0;
};

void RegisterEntries(const std::vector<Entry>& entries, KyRegistryKey& parent) {
  for (const Entry& e : entries) {
    switch (e.kind) {
      case Entry::kValue:
        parent.SetValue(e.strName, e.strValue);
        break;
      case Entry::kDelete:
        parent.DeleteSubKey(e.strName);
        break;
      case Entry::kKey: {
        // Must come before Create, or the old key's values and subkeys would survive into the new
        // one.
        if (e.bForceRemove) parent.DeleteSubKey(e.strName);
        KyRegistryKey* key = parent.Create(e.strName);
        if (e.bHasValue) key->SetValue("", e.strValue);
        RegisterEntries(e.children, *key);
        break;
      }
    }
  }
}

// Undoes keys and values only; Delete entries keep no record of what they removed and are skipped.
void UnregisterEntries(const std::vector<Entry>& entries, KyRegistryKey& parent) {
  for (const Entry& e : entries) {
    if (e.kind == Entry::kValue) {
      parent.DeleteValue(e.strName);
      continue;
    }
    if (e.kind != Entry::kKey) continue;
    KyRegistryKey* key = parent.Open(e.strName);
    // Already gone, so unregistering twice is not an error.
    if (!key) continue;
    if (e.bForceRemove) {
      parent.DeleteSubKey(e.strName);
      continue;
    }
    // Children go first, so that a plain key emptied by this script passes the test below. Only
    // subkeys count there: one the script does not list keeps its parent, while leftover values go
    // with the key.
    UnregisterEntries(e.children, *key);
    if (!e.bNoRemove && key->SubKeys().empty()) parent.DeleteSubKey(e.strName);
  }
}

}  // namespace

void KyRegistrar::AddReplacement(const std::string& name, const std::string& value) { mapReplacements_[name] = value; }

// Inserted text is not scanned again, so a percent sign inside a replacement stays. For 50%% the
// sign at 2 finds its partner at 3, the empty name adds one percent sign, and i moves to 4.
bool KyRegistrar::Expand(const std::string& text, std::string& out) {
  out.clear();
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '%') {
      out.push_back(text[i++]);
      continue;
    }
    const std::size_t end = text.find('%', i + 1);
    if (end == std::string::npos) {
      strError_ = "unterminated replacement";
      return false;
    }
    const std::string name = text.substr(i + 1, end - i - 1);
    if (name.empty()) {
      out.push_back('%');
    } else {
      auto it = mapReplacements_.find(name);
      if (it == mapReplacements_.end()) {
        strError_ = "unknown replacement %" + name + "%";
        return false;
      }
      out += it->second;
    }
    i = end + 1;
  }
  return true;
}

bool KyRegistrar::Apply(const std::string& script, bool bRegister, KyRegistryKey& root) {
  strError_.clear();
  // Replacements are made inside the tokens, after the script is split: a
  // value holding quotes, blanks or braces (a module path with an apostrophe)
  // stays one name or value and can never change the script's structure.
  std::vector<Token> tokens;
  if (!Tokenize(script, tokens, strError_)) return false;
  for (Token& t : tokens) {
    if (t.text.find('%') == std::string::npos) continue;
    std::string expanded;
    if (!Expand(t.text, expanded)) return false;
    t.text = std::move(expanded);
    t.bQuoted = true;
  }
  std::vector<Entry> entries;
  Parser parser(tokens, strError_);
  // The whole script is parsed before root is touched, which is what leaves root unchanged on a
  // malformed one.
  if (!parser.ParseScript(entries)) return false;
  // Registering makes the class root if needed; unregistering only opens it, so a tree without one
  // stays as it is.
  if (bRegister) {
    RegisterEntries(entries, *root.Create(KyRegistry::kClassesPath));
  } else if (KyRegistryKey* classes = root.Open(KyRegistry::kClassesPath)) {
    UnregisterEntries(entries, *classes);
  }
  return true;
}

HRESULT KyRegistrar::Run(const std::string& script, bool bRegister, KyRegistryStore& store) {
  // Starts true because Update can fail before it calls the lambda, and that failure belongs to
  // the store. When Apply refuses the script, its own message stays in strError_.
  bool parsed = true;
  const bool ok = store.Update([&](KyRegistryKey& root) { return parsed = Apply(script, bRegister, root); });
  if (ok) return S_OK;
  if (!parsed) return DISP_E_EXCEPTION;
  strError_ = store.GetLastError();
  return REGDB_E_WRITEREGDB;
}

HRESULT KyRegistrar::Register(const std::string& script, KyRegistryRoot root) {
  KyRegistryStore store = KyRegistry::GetStore(root);
  return Run(script, true, store);
}

HRESULT KyRegistrar::Unregister(const std::string& script, KyRegistryRoot root) {
  KyRegistryStore store = KyRegistry::GetStore(root);
  return Run(script, false, store);
}
