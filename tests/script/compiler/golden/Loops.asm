@version		100000 
@generator		"vcompiler"
@asm_entry			001
@asm_count			69
@api_count			14
@api_import			apiCreateStr			00
@api_import			apiStrCat			01
@api_import			apiIntToStr			02
@api_import			apiFltToStr			03
@api_import			apiWrite			04
@api_import			apiWriteLn			05
@api_import			apiReadLn			06
@api_import			apiReadInt			07
@api_import			apiReadFlt			08
@api_import			apiStrToInt			09
@api_import			apiStrToFlt			10
@api_import			apiStrCmp			11
@api_import			apiClone			12
@api_import			apiRand			13
@var_map			total		4		INT
@var_map			steps		8		INT
@func_map			"void main()"		001		0
@end

001  set_stack 		0	INT
002  set_stack 		0	INT
003  add
004  pop_stack 		4	INT
005  set_stack 		0	INT
006  set_stack 		0	INT
007  add
008  pop_stack 		8	INT
009  set_stack 		true	BOOL
010  ifn_goto 		052
011  push_stack 		8	INT
012  set_stack 		0	INT
013  set_stack 		1	INT
014  add
015  add
016  pop_stack 		8	INT
017  set_stack 		0	INT
018  push_stack 		8	INT
019  add
020  set_stack 		0	INT
021  set_stack 		10	INT
022  add
023  greater_than
024  ifn_goto 		026
025  goto 		052
026  set_stack 		0	INT
027  push_stack 		8	INT
028  add
029  set_stack 		0	INT
030  set_stack 		2	INT
031  add
032  modulus
033  set_stack 		0	INT
034  set_stack 		0	INT
035  add
036  equal
037  ifn_goto 		045
038  push_stack 		4	INT
039  set_stack 		0	INT
040  push_stack 		8	INT
041  add
042  add
043  pop_stack 		4	INT
044  goto 		051
045  push_stack 		4	INT
046  set_stack 		0	INT
047  set_stack 		1	INT
048  add
049  subtract
050  pop_stack 		4	INT
051  goto 		009
052  push_stack 		8	INT
053  set_stack 		0	INT
054  set_stack 		3	INT
055  add
056  subtract
057  pop_stack 		8	INT
058  set_stack 		0	INT
059  push_stack 		8	INT
060  add
061  set_stack 		0	INT
062  set_stack 		0	INT
063  add
064  less_equal
065  ifn_goto 		052
066  set_stack 		0	INT
067  return
068  set_stack 		0	INT
069  return
