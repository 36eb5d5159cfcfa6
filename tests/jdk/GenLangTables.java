// Writes the expected-value tables of tests/lang from the JDK's own results.
// Run from the repository root:
//   javac -d /tmp/genlang tests/jdk/GenLangTables.java && java -cp /tmp/genlang GenLangTables tests/data/lang
// Texts are written with every unit outside '!'..'~' (and the backslash) as a backslash, 'u' and four hex digits; a lone backslash-e is the empty text.
import java.io.IOException;
import java.io.PrintWriter;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Random;

public class GenLangTables {
  static String esc(String s) {
    StringBuilder b = new StringBuilder();
    for (char c : s.toCharArray()) {
      if (c > ' ' && c <= '~' && c != '\\') b.append(c);
      else b.append(String.format("\\u%04x", (int) c));
    }
    return b.length() == 0 ? "\\e" : b.toString();
  }

  static PrintWriter open(Path dir, String name) throws IOException {
    return new PrintWriter(Files.newBufferedWriter(dir.resolve(name), StandardCharsets.UTF_8));
  }

  static List<Integer> values() {
    List<Integer> v = new ArrayList<>();
    int[] fixed = {0, 1, -1, 2, -2, 7, -7, 9, 10, 35, 36, 37, 42, 255, -255, 256, 1000, -1000, 32767,
                   -32768, 32768, 65535, 65536, 123456789, -123456789, 0x7fffffff, 0x80000000,
                   0x80000001, 0x7ffffffe, 0x40000000, 0xc0000000};
    for (int x : fixed) v.add(x);
    Random r = new Random(20011);
    for (int i = 0; i < 40; i++) v.add(r.nextInt());
    return v;
  }

  public static void main(String[] args) throws IOException {
    Path dir = Path.of(args[0]);
    List<Integer> vals = values();

    // value radix text   (radices outside 2..36 fall back to 10 in the JDK too)
    try (PrintWriter w = open(dir, "integer_tostring.tsv")) {
      for (int v : vals) {
        for (int radix = -1; radix <= 38; radix++) {
          w.println(v + "\t" + radix + "\t" + esc(Integer.toString(v, radix)));
        }
      }
    }

    // text radix value   (well-formed, in-range texts only: there the JDK and we agree)
    try (PrintWriter w = open(dir, "integer_parseint.tsv")) {
      for (int v : vals) {
        for (int radix = 2; radix <= 36; radix++) {
          String t = Integer.toString(v, radix);
          List<String> texts = new ArrayList<>();
          texts.add(t);
          texts.add(t.toUpperCase());
          texts.add(v < 0 ? "-00" + t.substring(1) : "00" + t);
          if (v >= 0) texts.add("+" + t);
          for (String s : texts) w.println(esc(s) + "\t" + radix + "\t" + Integer.parseInt(s, radix));
        }
      }
    }

    // unit lowered   (every unit up to U+00FF)
    try (PrintWriter w = open(dir, "character_lowercase.tsv")) {
      for (int c = 0; c <= 0xff; c++) w.println(c + "\t" + (int) Character.toLowerCase((char) c));
    }

    // Searches and slices on texts without U+0000.
    String[] texts = {"", "a", "abc", "abcbc", "  ab  ", " a ", "\t x\n", "aaaa", "hello world", "Plim",
                      "\u00c0\u00e9\u20ac\uffff", "x y z ", "\u0001\u001f\u0020!", "banana"};
    String[] needles = {"a", "b", "bc", "c", "an", "ana", "aa", "abc", " ", "z", "world", "\u20ac", "\uffff",
                        "banana!", "ab  "};
    try (PrintWriter w = open(dir, "string_ops.tsv")) {
      for (String s : texts) {
        w.println("trim\t" + esc(s) + "\t" + esc(s.trim()));
        for (int b = 0; b <= s.length(); b++) {
          w.println("substring1\t" + esc(s) + "\t" + b + "\t" + esc(s.substring(b)));
          for (int e = b; e <= s.length(); e++) {
            w.println("substring2\t" + esc(s) + "\t" + b + "\t" + e + "\t" + esc(s.substring(b, e)));
          }
        }
        for (int c : new int[] {'a', 'b', 'c', ' ', 'z', 0x20ac, 0xffff, 0xc0, 1}) {
          w.println("indexOfChar\t" + esc(s) + "\t" + c + "\t" + s.indexOf(c));
          for (int from = -2; from <= s.length() + 1; from++) {
            w.println("indexOfCharFrom\t" + esc(s) + "\t" + c + "\t" + from + "\t" + s.indexOf(c, from));
          }
        }
        for (String n : needles) {
          w.println("indexOfStr\t" + esc(s) + "\t" + esc(n) + "\t" + s.indexOf(n));
          for (int from = -2; from <= s.length() + 1; from++) {
            w.println("indexOfStrFrom\t" + esc(s) + "\t" + esc(n) + "\t" + from + "\t" + s.indexOf(n, from));
          }
          w.println("startsWith\t" + esc(s) + "\t" + esc(n) + "\t" + s.startsWith(n));
        }
        for (String t : texts) {
          w.println("equals\t" + esc(s) + "\t" + esc(t) + "\t" + s.equals(t));
          w.println("startsWith\t" + esc(s) + "\t" + esc(t) + "\t" + s.startsWith(t));
        }
      }
    }

    // A script of buffer edits and the text after each step.
    //   op args... -> text
    try (PrintWriter w = open(dir, "stringbuffer_script.tsv")) {
      StringBuffer b = new StringBuffer("abc");
      w.println("new\t" + esc("abc") + "\t" + esc(b.toString()));
      b.append("def"); w.println("appendStr\t" + esc("def") + "\t" + esc(b.toString()));
      b.append(-42); w.println("appendInt\t-42\t" + esc(b.toString()));
      b.append(true); w.println("appendBool\ttrue\t" + esc(b.toString()));
      b.append(false); w.println("appendBool\tfalse\t" + esc(b.toString()));
      b.append('\u20ac'); w.println("appendUnit\t" + 0x20ac + "\t" + esc(b.toString()));
      b.insert(0, "XY"); w.println("insertStr\t0\t" + esc("XY") + "\t" + esc(b.toString()));
      b.insert(5, "mid"); w.println("insertStr\t5\t" + esc("mid") + "\t" + esc(b.toString()));
      b.insert(b.length(), "end"); w.println("insertStr\t" + (b.length() - 3) + "\t" + esc("end") + "\t" + esc(b.toString()));
      b.insert(3, 2147483647); w.println("insertInt\t3\t2147483647\t" + esc(b.toString()));
      b.insert(0, -2147483648); w.println("insertInt\t0\t-2147483648\t" + esc(b.toString()));
      b.delete(0, 11); w.println("delete\t0\t11\t" + esc(b.toString()));
      b.delete(4, 4); w.println("delete\t4\t4\t" + esc(b.toString()));
      b.delete(2, 9); w.println("delete\t2\t9\t" + esc(b.toString()));
      b.delete(b.length() - 3, b.length()); w.println("delete\t" + b.length() + "\t" + (b.length() + 3) + "\t" + esc(b.toString()));
      b.setLength(3); w.println("setLength\t3\t" + esc(b.toString()));
      b.append("long text that forces the block to grow more than once, twice over");
      w.println("appendStr\t" + esc("long text that forces the block to grow more than once, twice over") + "\t" + esc(b.toString()));
      b.setLength(0); w.println("setLength\t0\t" + esc(b.toString()));
      b.append("again"); w.println("appendStr\t" + esc("again") + "\t" + esc(b.toString()));
      b.setLength(8); w.println("setLength\t8\t" + esc(b.toString()));
      b.append(0); w.println("appendInt\t0\t" + esc(b.toString()));
      b.append(b); w.println("appendSelf\t" + esc(b.toString()));
    }
  }
}
