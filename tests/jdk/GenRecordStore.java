// Writes record-store files with java.io.DataOutputStream (a count byte, then
// per record a 16-bit length and the bytes), reads each back with
// java.io.DataInputStream, and prints the table that
// tests/device/recordstore_jdk_test.cpp checks against:
//
//   name|records|file length|file CRC-32|file hex or -|count read|lengths read
//
// A record is written as hex, "-" for an empty one, or "*len:seed" for the
// pattern byte[k] = (seed + 37 * k) & 0xFF. Records are separated by ";".
//
// Run: javac -d /tmp GenRecordStore.java && java -cp /tmp GenRecordStore \
//        > ../data/device/recordstore_jdk.txt
import java.io.*;
import java.util.*;
import java.util.zip.CRC32;

public class GenRecordStore {
  static byte[] pattern(int len, int seed) {
    byte[] b = new byte[len];
    for (int k = 0; k < len; k++) b[k] = (byte) ((seed + 37 * k) & 0xFF);
    return b;
  }

  static byte[] hex(String s) {
    byte[] b = new byte[s.length() / 2];
    for (int i = 0; i < b.length; i++) b[i] = (byte) Integer.parseInt(s.substring(2 * i, 2 * i + 2), 16);
    return b;
  }

  static String toHex(byte[] b) {
    StringBuilder sb = new StringBuilder();
    for (byte x : b) sb.append(String.format("%02x", x & 0xFF));
    return sb.toString();
  }

  static byte[] record(String desc) {
    if (desc.equals("-")) return new byte[0];
    if (desc.startsWith("*")) {
      String[] p = desc.substring(1).split(":");
      return pattern(Integer.parseInt(p[0]), Integer.parseInt(p[1]));
    }
    return hex(desc);
  }

  static void emit(String name, String... descs) throws IOException {
    List<byte[]> records = new ArrayList<>();
    for (String s : descs) records.add(record(s));

    ByteArrayOutputStream file = new ByteArrayOutputStream();
    DataOutputStream out = new DataOutputStream(file);
    out.writeByte(records.size());
    for (byte[] r : records) {
      out.writeShort(r.length);
      out.write(r);
    }
    out.close();
    byte[] bytes = file.toByteArray();

    DataInputStream in = new DataInputStream(new ByteArrayInputStream(bytes));
    int count = in.readByte();
    StringBuilder lengths = new StringBuilder();
    for (int i = 0; i < count; i++) {
      int len = in.readShort();
      byte[] got = new byte[len];
      in.readFully(got);
      if (!Arrays.equals(got, records.get(i))) throw new IllegalStateException(name + ": record " + (i + 1));
      if (i > 0) lengths.append(',');
      lengths.append(len);
    }
    if (in.read() != -1) throw new IllegalStateException(name + ": trailing bytes");

    CRC32 crc = new CRC32();
    crc.update(bytes);
    System.out.println(name + "|" + String.join(";", descs) + "|" + bytes.length + "|"
        + String.format("%08x", crc.getValue()) + "|" + (bytes.length <= 256 ? toHex(bytes) : "-") + "|"
        + count + "|" + (lengths.length() == 0 ? "-" : lengths.toString()));
  }

  public static void main(String[] args) throws IOException {
    emit("empty");
    emit("five", "0102030405");
    emit("two", "aa", "00ff807f");
    emit("emptyRecord", "-", "42");
    emit("length255", "*255:1");
    emit("length256", "*256:2");
    emit("mixed", "*300:3", "-", "*1000:4");
    emit("longest", "*32767:5");
    String[] many = new String[127];
    for (int i = 0; i < many.length; i++) many[i] = (i % 5 == 0) ? "-" : "*" + (i % 5) + ":" + i;
    emit("mostRecords", many);
  }
}
