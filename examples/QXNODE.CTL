; QXNODE.CTL tells "qxnc2 compile" how to build the nodelist database. It lives in the nodelist directory, beside
; the raw nodelist (NODELIST.nnn). This one is for the station of station.ini, in Stockholm: country code 46, area code 8.

; How numbers are dialled. A translation reads "replacement/suffix": the first part takes the place of the prefix, the
; second is appended. The longest matching prefix wins. The two words behind DIAL serve for the domestic and the
; international numbers that no prefix matches.
DIAL / 00-
  46-8-    /           ; local:    46-8-123456 is dialled as 123456
  46-      0           ; national: 46-31-123456 is dialled as 031-123456
  000-     INTERNET    ; 000-192-0-2-1 becomes the address 192.0.2.1; 000-0-0-0-0 is no number and never dialled
END

; What a call costs, in any unit; events can limit it. First the domestic and the international default.
COST 10 60
  46-8-    1
  1-       90
  INTERNET 0
END

; Compile only these zones.
;USE ZONE 1 2

; Private lists, whose entries replace those of the raw nodelist. The newest file that matches is taken. The first
; list may name the zone of the entries that come before any Zone line.
;PVTLIST $[SYSPATH]OURNET.* 2

; Point lists. Name the boss for a list that has no Boss lines of its own.
;POINTLIST $[SYSPATH]POINTS.LST 2:999/100

; A number to dial in place of the listed one. It is translated and priced like any other.
;PHONE 2:999/2 46-8-654321

; Report lines of the lists that make no sense, but go on.
;IGNOREBADNL
