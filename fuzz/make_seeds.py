#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets: small valid samples of each input.

Usage: make_seeds.py <out-dir>   (one folder per target below it)
The first byte of most inputs selects the device type or mode (see each target).
"""
import base64
import os
import struct
import sys
import zlib

OUT = sys.argv[1] if len(sys.argv) > 1 else "corpus"

# Selector bytes: index into {1,3,4,5,7,8,10} of the JSON targets.
T = {1: 0, 3: 1, 4: 2, 5: 3, 7: 4, 8: 5, 10: 6}


def put(target, name, data):
    d = os.path.join(OUT, target)
    os.makedirs(d, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


def sel(b):
    return bytes([b])


def frame_a(bits, code):
    b = bytearray(19)
    b[7] = bits
    for i in range(8):
        b[15 - i] = (code >> (8 * i)) & 0xFF
    return bytes(b)


def frame_b(bits, code):
    b = bytearray(9)
    b[0] = bits
    for i in range(8):
        b[8 - i] = (code >> (8 * i)) & 0xFF
    return bytes(b)


def jpeg_gray_8x8():
    # Baseline greyscale JPEG of one 8x8 block, DC only (all 128).
    q = bytes([1] * 64)
    dqt = b"\xff\xdb" + struct.pack(">H", 67) + b"\x00" + q
    sof = b"\xff\xc0" + struct.pack(">HBHHB", 11, 8, 8, 8, 1) + b"\x01\x11\x00"
    # DC table: one code of length 1 for category 0; AC table: one code for EOB.
    dht_dc = b"\xff\xc4" + struct.pack(">H", 20) + b"\x00" + bytes([1] + [0] * 15) + b"\x00"
    dht_ac = b"\xff\xc4" + struct.pack(">H", 20) + b"\x10" + bytes([1] + [0] * 15) + b"\x00"
    sos = b"\xff\xda" + struct.pack(">HB", 8, 1) + b"\x01\x00\x00\x3f\x00"
    scan = b"\x3f"  # bits 0 (DC cat 0), 0 (EOB), then 1-padding
    return b"\xff\xd8" + dqt + sof + dht_dc + dht_ac + sos + scan + b"\xff\xd9"


def png_1x1():
    def chunk(t, d):
        return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)
    ihdr = struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(b"\x00\x80\x80\x80")) + \
        chunk(b"IEND", b"")


def bmp_1x1():
    pixels = b"\x80\x80\x80\x00"
    head = b"BM" + struct.pack("<IHHI", 14 + 40 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, 1, 1, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return head + info + pixels


NAMELIST = ('{"command":"namelist","status":"SUCCESS","total_count":2,"namelist":['
            '{"UUID":"u1","info":{"name":"Ann \\"Q\\" \\u00e4","organization":"Org","adv_group":"7"},'
            '"schedule":{"Mon":"0800-1200","Sun":""},"custom_info":{"id":"A1","id2":"A2","email":"a@b","pincode":"1"}},'
            '{"UUID":"u2","info":{"name":"Bob","adv_group":5},"note2":[{"ID1":"N1"},{"ID2":"N2"}]}]}')


def json_seeds():
    for t in (1, 3, 8):
        put("json_userlist", "namelist_%d" % t, sel(T[t] | 0x20) + NAMELIST.encode())
    put("json_userlist", "count_only", sel(T[3]) + b'{"command":"namelist","status":"SUCCESS","total_count":3}')
    put("json_userlist", "empty", sel(T[4]) + b'{"total_count":0,"namelist":[]}')
    put("json_tokenizer", "person", sel(T[3]) + b'{"UUID":"u1","info":{"name":"n","adv_group":"2"},"custom_info":{"id":"x"}}')
    put("json_tokenizer", "note2", sel(T[1] | 0x20) + b'[{"ID1":"a"},{"Card":"AAAA"}]')
    put("card_frame", "a26", sel(1) + frame_a(26, 0x0E0054))
    put("card_frame", "a64", sel(4) + frame_a(64, 0x00010002000300AB))
    put("card_frame", "b64", sel(2) + frame_b(64, 0x00010002000300AB))
    put("card_frame", "b32", sel(0) + frame_b(32, 123456))
    put("json_faces", "faces", sel(T[3]) + b'{"command":"face_images","status":"SUCCESS","pictures":["a","b",7],"welcome_pic":"w"}')
    put("json_faces", "faces8", sel(T[8]) + b'{"command":"face_images","status":"SUCCESS","pictures":[],"welcome_pic":"/9j/"}')
    put("json_groups", "groups", sel(T[3] | 0x28) +
        b'{"command":"group_list","status":"SUCCESS","group_list":{"2":"two","0":"zero","10":"ten","1":"one"},'
        b'"group_color":{"2":"#FF0000"},"ignore_interval":{"2":30,"3":"60"}}')
    put("json_groups", "intervals", sel(T[8] | 0x10) +
        b'{"command":"ignore_interval_list","status":"SUCCESS","ignore_interval_list":{"0":10,"1":20}}')
    put("json_status", "ok", sel(T[3]) + b'status\n{"command":"x","status":"SUCCESS"}')
    put("json_status", "fail", sel(T[7]) + b'result\n{"status":"fail_uuid_not_exist","note":"SUCCESS"}')
    put("json_status", "attr", sel(T[10]) + b'type\n<statusCode type="int">1</statusCode>')
    put("json_verdict", "ok", b'\xef\xbb\xbf/* c */{"command":"x","status":"SUCCESS","list":[{"status":"a"}]}')
    put("json_verdict", "twice", b'{"status":"fail","st\\u0061tus":"SUCCESS"}')
    # Byte 0 the transfer, byte 1 the device type; "\n~~\n" pauses between parts.
    ok = b'{"command":"namelist","status":"SUCCESS"}'
    put("http_response", "command", b"\x00\x01HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
        b"Content-Length: %d\r\n\r\n" % len(ok) + ok)
    put("http_response", "chunked_zip", b"\x04\x04HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\n"
        b"Transfer-Encoding: chunked\r\n\r\n\n~~\n4\r\nPK\x03\x04\r\n0\r\n\r\n")
    put("http_response", "redirect", b"\x06\x04HTTP/1.1 307 Moved\r\nLocation: /again\r\nContent-Length: 0\r\n\r\n")
    put("http_response", "import", b"\x05\x01HTTP/1.1 302 Found\r\nLocation: /result.html?import_ok\r\n\r\n")
    put("device_replies", "names", b"\x05" + b'{"command":"namelist","status":"SUCCESS","total_count":1,"namelist":[{"UUID":"a"}]}')
    put("device_replies", "info", b"\x00" + b'{"command":"get_device_info","status":"SUCCESS","fr_engine_type":"Z"}')
    put("device_replies", "triggers", b"\x02" + b'{"code":"ok","triggers":{"total_count":1,"list":[{"order_index":1}]}}')
    put("device_replies", "groups", b"\x04" + b'{"command":"group_list","status":"SUCCESS","group_list":[{"group":1,"name":"a"}]}')
    put("remote_enroll_request", "register",
        b'{"command":"face_register_user","UUID":"a","info":{"name":"n","adv_group":"2"},"pictures":["QUJD"]}')
    put("remote_enroll_request", "remove", b'{"command":"face_remove_user","UUID":"a"}')
    put("face_name_ini", "two", b"[SETUP]\r\ndb_num=2\r\n[NAME]\r\n1=a\r\n2=b\r\n")
    put("schedule_db", "set", b"day 1 111100000011\nset 1 1 1 1 1 1 1 1 Office\nworktime 0 0011\n")
    put("access_db_rows", "row", b"row\t2026-12-29-2 10:11:12.13\t1,2,3,4,5,6,7,8,9\tface\\tadded\n")


XML_LIST = ('<?xml version="1.0" encoding="UTF-8"?>\r\n<config version="1.0" xmlns="http://www.ipc.com/ver10">\r\n'
            '<status>success</status><personCount type="uint32">2</personCount>\r\n'
            '<personInfoList type="list" count="2">'
            '<item><personID type="uint32">1</personID><personName type="string"><![CDATA[Ann]]></personName></item>'
            '<item><personID type="uint32">2</personID><personName type="string"><![CDATA[Bob]]></personName></item>'
            '</personInfoList>\r\n</config>\r\n')
XML_PERSON = ('<?xml version="1.0" encoding="UTF-8"?>\r\n<config version="1.0">\r\n'
              '<personInfo><personID type="uint32">1</personID><personName type="string"><![CDATA[Ann]]></personName>'
              '<sex type="sex">male</sex><groupId type="uint32">2</groupId><identifyNum type="string">A1</identifyNum>'
              '<faceImgs type="list" count="1"><item><pictureData type="string"><![CDATA[/9j/AA==]]></pictureData>'
              '</item></faceImgs></personInfo></config>\r\n')


def xml_seeds():
    put("xml_readers", "list", sel(0x04) + XML_LIST.encode())
    put("xml_readers", "person", sel(0x02) + XML_PERSON.encode())
    put("xml_edit", "text", sel(0) + XML_PERSON.encode() + b"\xffconfig/personInfo/personName\xffZo\xfftype")
    put("xml_edit", "cdata", sel(1) + XML_LIST.encode() + b"\xffconfig/personInfoList/item\xffx\xffcount")


def panel_seeds():
    # The selector: bit 0 encrypt with the command key; bits 1-2 the reader.
    put("panel_session", "connect", sel(0 << 1) +
        b'{"resp":{"code":0,"connect_id":"c1","public_key":"-----BEGIN RSA PUBLIC KEY-----\\nMA==\\n-----END RSA PUBLIC KEY-----"}}')
    put("panel_session", "session", sel(1 | (1 << 1)) + b'{"code":0,"session_id":"s1","next_cmd_ticket":"t1"}')
    put("panel_session", "command", sel(1 | (2 << 1)) + b'{"code":0,"data":{"a":1}}')
    put("panel_session", "raw", sel(3 << 1) + base64.b64encode(b"\x00" * 32))


def vms_seeds():
    head = struct.pack("<i", 2) + bytes(40)

    def entry(uuid, name, group):
        def w(s):
            b = s.encode("utf-16-le")
            return b + bytes(520 - len(b))
        return w(uuid) + w(name) + struct.pack("<i", group) + w("id1") + w("id2") + bytes(40)
    put("vms_replies", "users", sel(2) + head + entry("u1", "Ann", 2) + entry("u2", "Bob", 3))
    faces = struct.pack("<i", 2) + struct.pack("<10i", 4, 3, *([0] * 8))
    put("vms_replies", "faces", sel(0) + faces + b"/9j/AAA")
    put("vms_replies", "count", sel(4) + struct.pack("<i", 5) + bytes(40))


def host_record_seeds():
    def txt(s):
        return s.encode() + bytes(260 - len(s))
    r0 = struct.pack("<ii", 0, 3) + txt("127.0.0.1") + txt("admin") + txt("admin") + struct.pack("<i", 80)
    r1 = struct.pack("<ii", 0, 3) + txt("dev") + txt("127.0.0.1") + txt("admin") + txt("admin") + struct.pack("<i", 80)
    r2 = struct.pack("<ii", 0, 3) + txt("dev") + txt("note") + txt("127.0.0.1") + txt("admin") + txt("admin") + \
        struct.pack("<i", 80)
    r3 = struct.pack("<iii", 1, 3, 0) + txt("dev") + txt("note") + txt("127.0.0.1") + txt("admin") + txt("admin") + \
        struct.pack("<ii", 80, 7) + txt("link") + bytes(40)
    for i, r in enumerate((r0, r1, r2, r3)):
        put("host_records", "layout%d" % i, sel(i) + r + r)


def hostlink_seeds():
    def txt(s, n=260):
        return s.encode() + bytes(n - len(s))

    def packet(dev_type, sub, data, path="", option=0):
        head = struct.pack("<iii", 1, 77, dev_type) + txt("127.0.0.1") + txt("admin") + txt("admin")
        head += struct.pack("<i", 80) + txt(path, 40) + struct.pack("<iii", sub, len(data), option) + bytes(36)
        assert len(head) == 884
        return head + data
    body = '"command":"namelist","limit":10'.encode("utf-16-le") + b"\x00\x00"
    put("hostlink_packet", "command", sel(0) + packet(3, 0, body))
    put("hostlink_packet", "import", sel(1) + packet(3, 1, b"PK\x03\x04fake"))
    put("hostlink_packet", "export", sel(1) + packet(8, 2, b"", option=10000))
    put("hostlink_packet", "vms_users", sel(1) + packet(9, 4, struct.pack("<HHi", 1, 0, 0)))
    key = struct.pack("<H", 3) + "u1".encode("utf-16-le") + bytes(516)
    put("hostlink_packet", "vms_faces", sel(1) + packet(9, 6, key))
    put("hostlink_packet", "xml", sel(1) + packet(10, 0, "<config/>".encode("utf-16-le"), path="GetDeviceInfo"))


def enroll_seeds():
    def w(s, units=260):
        b = s.encode("utf-16-le")
        return b + bytes(units * 2 - len(b))
    for op in (0, 1, 2):
        rec = struct.pack("<i", op) + w("uuid-1") + w("Ann") + w("Org") + w("ID1") + w("ID2")
        rec += b"".join(w("0800-1700" if d < 5 else "") for d in range(7))
        rec += struct.pack("<ii", 2, 26 if op else 0) + struct.pack("<Q", 0x0E0054) + struct.pack("<i", 1)
        rec += bytes(160)  # the image path pointers (set by the target)
        rec += w("") + w("a@b") + w("1234")
        assert len(rec) == 7984, len(rec)
        put("enroll_input", "op%d" % op, rec + jpeg_gray_8x8())


FACE_CONFIG = ('<?xml version="1.0" encoding="UTF-8"?>\n<FaceConfig>\n<IDS_NEW_LANGUAGE>\n'
               '<LAN_NAME_1>English</LAN_NAME_1><LAN_OS_PRIID_1>9</LAN_OS_PRIID_1><LAN_OS_SUBID_1>0</LAN_OS_SUBID_1>'
               '<LAN_XMLID_1>EN</LAN_XMLID_1><LAN_FONT_1>Arial</LAN_FONT_1><LAN_RIGHTLEFT_1>0</LAN_RIGHTLEFT_1>\n'
               '<LAN_NAME_2>Arabic</LAN_NAME_2><LAN_OS_PRIID_2>1</LAN_OS_PRIID_2><LAN_OS_SUBID_2>0</LAN_OS_SUBID_2>'
               '<LAN_XMLID_2>AR</LAN_XMLID_2><LAN_FONT_2>Tahoma</LAN_FONT_2><LAN_RIGHTLEFT_2>1</LAN_RIGHTLEFT_2>\n'
               '</IDS_NEW_LANGUAGE>\n<EN><ConnectFailed>Connect Failed</ConnectFailed>'
               '<DefaultGroup0>Authorized</DefaultGroup0></EN>\n<AR><ConnectFailed>x</ConnectFailed></AR>\n</FaceConfig>\n')

GROUP_INI = ('[General]\r\nCurrentGroupNo=4\r\n[Group0]\r\nName=Authorized\r\nColor=255\r\nInterval=10\r\n'
             '[Group2]\r\nName=Staff\r\nEnable=1\r\nColor=65280\r\n[Group3]\r\nName=Guests\r\n'
             '[ScheduleAlert]\r\nName=Schedule Alert\r\n[UnknownAlert]\r\nName=Unknown\r\n')


def file_seeds():
    put("face_config", "ansi", FACE_CONFIG)
    put("face_config", "utf16", b"\xff\xfe" + FACE_CONFIG.encode("utf-16-le"))
    put("group_ini", "ansi", sel(1) + GROUP_INI.encode())
    put("group_ini", "utf16", sel(0) + b"\xff\xfe" + GROUP_INI.encode("utf-16-le"))
    put("profile", "ansi", sel(0x10) + GROUP_INI.encode())
    put("profile", "utf16", sel(0x90) + b"\xff\xfe" + GROUP_INI.encode("utf-16-le"))
    put("profile", "comments", sel(0x48) + b"; c\n[Setting]\nName = \"quoted\" \nname=dup\n[Setting]\nColor=12x\n")
    j = jpeg_gray_8x8()
    put("zlj", "plain_jpeg", sel(1) + j)
    put("zlj", "plain_jpeg_img", sel(3) + j)
    put("zlj", "raw", sel(0) + bytes(range(32)))
    put("jpeg", "gray", sel(0) + j)
    put("jpeg", "gray_yuyv", sel(3) + j)
    put("face_image", "jpg", sel(0) + j)
    put("face_image", "jpg_limit", sel(0x19) + j)
    put("face_image", "png", sel(0x0a) + png_1x1())
    put("face_image", "bmp", sel(0x13) + bmp_1x1())
    put("base64", "text", base64.b64encode(b"face image bytes\x00\xff"))
    put("base64", "pad", b"QQ==")
    put("base64", "junk", b"Q Q=\n=A*")


if __name__ == "__main__":
    json_seeds()
    xml_seeds()
    panel_seeds()
    vms_seeds()
    host_record_seeds()
    enroll_seeds()
    hostlink_seeds()
    file_seeds()
